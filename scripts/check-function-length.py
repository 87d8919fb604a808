#!/usr/bin/env python3
"""Fails when a function of the program's sources has more than 60 lines of body.

A brace-matching count, blind to comments and literals: a body is a brace block opened right
after a closing parenthesis (and qualifiers) outside any other body; lambdas and local classes
count towards the function they stand in, and brace initialisers of tables are no bodies.
Usage: check-function-length.py [--limit=N] [FOLDER|FILE ...] (default: the source folders).
"""
import re, sys, pathlib

def strip(text):
    # Blanks comments and literals, keeping line breaks and lengths.
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i)); i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j])); i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(')' + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:end])); i = end
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + c); i = j + 1
        else:
            out.append(c); i += 1
    return ''.join(out)

HEAD = re.compile(r'\)\s*(const|noexcept|override|final|mutable|->\s*[\w:<>,\s*&]+|\s)*$')

def functions(path):
    text = strip(path.read_text(errors='replace'))
    stack = []  # (kind, start_line, name)
    line = 1
    for i, c in enumerate(text):
        if c == '\n':
            line += 1
        elif c == '{':
            before = text[max(0, i - 300):i]
            inside = any(k == 'fn' for k, _, _ in stack)
            is_fn = not inside and HEAD.search(before) and not re.search(r'=\s*$', before)
            name = ''
            if is_fn:
                # The name before the parameter list that the body follows.
                depth, j = 0, len(before) - 1
                while j >= 0:
                    if before[j] == ')': depth += 1
                    elif before[j] == '(':
                        depth -= 1
                        if depth == 0: break
                    j -= 1
                m = re.search(r'([\w:~<>]+)\s*$', before[:max(j, 0)])
                name = m.group(1) if m else '?'
                if name in ('if', 'for', 'while', 'switch', 'catch', 'return'): is_fn = False
            stack.append(('fn' if is_fn else 'block', line, name))
        elif c == '}':
            if not stack: continue
            kind, start, name = stack.pop()
            if kind == 'fn':
                yield name, start, line, line - start - 1

# The MD5 rounds are the algorithm's table of steps written out; split, they would read worse.
EXEMPT = {('model/md5.cpp', 'TransformBlocks')}
SOURCE_FOLDERS = ['app', 'bench', 'cli', 'colour', 'desktop', 'fuzz', 'images', 'lut', 'model',
                  'platform', 'reports', 'resources', 'viewers']

def main():
    limit = 60
    args = sys.argv[1:]
    if args and args[0].startswith('--limit='):
        limit = int(args[0].split('=')[1]); args = args[1:]
    root_dir = pathlib.Path(__file__).resolve().parent.parent
    roots = [pathlib.Path(a) for a in args] or [root_dir / f for f in SOURCE_FOLDERS]
    found = []
    for root in roots:
        files = [root] if root.is_file() else sorted(root.rglob('*.cpp')) + sorted(root.rglob('*.h'))
        for f in files:
            if 'build' in f.parts: continue
            try:
                shown = f.resolve().relative_to(root_dir).as_posix()
            except ValueError:
                shown = str(f)
            for name, start, end, body in functions(f):
                if body > limit and (shown, name) not in EXEMPT:
                    found.append((body, f'{shown}:{start}', name))
    for body, where, name in sorted(found, reverse=True):
        print(f'{where}: {name} has {body} lines; split it by job (at most {limit})')
    return 1 if found else 0

sys.exit(main())
