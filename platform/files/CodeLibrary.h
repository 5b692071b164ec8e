#pragma once

#include <QLibrary>
#include <QString>

namespace platform {

// A shared library loaded at run time, unloaded when the object goes.
class CodeLibrary {
public:
    CodeLibrary() = default;
    ~CodeLibrary() { unload(); }
    CodeLibrary(const CodeLibrary&) = delete;
    CodeLibrary& operator=(const CodeLibrary&) = delete;

    // Loads the file at `path`; on failure errorString() says why.
    bool load(const QString& path);
    void unload();
    bool isLoaded() const { return library_.isLoaded(); }
    QString fileName() const { return path_; }

    // The exported symbol `name`, or null (and errorString() says which) when there is none.
    void* resolve(const char* name);
    template <class Function>
    Function resolveAs(const char* name) {
        return reinterpret_cast<Function>(resolve(name));
    }

    QString errorString() const { return error_; }

private:
    QLibrary library_;
    QString path_;
    QString error_;
};

}  // namespace platform
