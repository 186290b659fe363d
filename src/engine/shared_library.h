#pragma once
// Libraries the game opens only when it first needs them (the sound mixer when an audio device opens, the PNG
// writer when a screenshot is saved), so a run that needs neither never loads them nor all they pull in.
#include <string>

namespace engine {

/// A shared library opened by its soname (dlopen), whose functions are bound into a table of pointers.
/// Once every function asked for was found it stays loaded for the rest of the run, as the table points into it;
/// otherwise it is closed again with the object.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    /// Points `slot` at the library's function `name`; leaves it null and keeps the fault when it is missing.
    template <class Function>
    void Bind(Function*& slot, const char* name) {
        slot = reinterpret_cast<Function*>(Find(name));
    }
    /// The library opened and every function bound so far was found.
    bool ok() const { return error_.empty(); }
    /// The first fault, "soname: why"; empty when ok.
    const std::string& error() const { return error_; }

private:
    void* Find(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

}  // namespace engine
