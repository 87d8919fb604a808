// The start-up benchmark's floor: a process that does nothing.
int main() {
    return 0;
}
