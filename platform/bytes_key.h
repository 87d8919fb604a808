// The bytes key: while a viewer of a tag runs, this key opens the dump of the tag's bytes from
// any of its windows (dialogs, sheets and the windows they open), whatever control has the
// focus. Viewers opened inside another viewer take the key over until they close.
#pragma once

#include <functional>
#include <memory>

// In the portable form of a key sequence.
inline constexpr const char* kBytesKey = "Ctrl+B";

class BytesKey {
public:
    // showBytes runs on each press of the key, one at a time, until the object is destroyed.
    explicit BytesKey(std::function<void()> showBytes);
    ~BytesKey();
    BytesKey(const BytesKey&) = delete;
    BytesKey& operator=(const BytesKey&) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};
