#pragma once

#include "core/String.h"

#include <string>

// Why a picture file is refused, said in one line on stderr. A texture
// loader opens a scope that names the file it reads, so that a refusal deep
// in a decoder (a picture beyond the pixel budget, a DDS file cut off)
// names the file too, and a decode that fails without a reason of its own
// is still named once, by the loader. Scopes are per thread: loaders run on
// the device's loader thread as well as on the main thread.
class DAL_ImageRefusal
{
public:
    // What a loader says of bytes that gave no texture for a reason no
    // decoder named.
    static constexpr const char* kUndecoded =
        "its bytes are no picture the engine reads (damaged, cut off or of another format)";

    // While it lives, refusals on this thread name the file.
    class FileScope
    {
    public:
        explicit FileScope(const String& name);
        // Keeps the first refusal said inside it in kept instead of writing
        // it, for a caller that says it in words of its own.
        FileScope(const String& name, std::string& kept);
        ~FileScope();
        FileScope(const FileScope&) = delete;
        FileScope& operator=(const FileScope&) = delete;

        // The file's bytes did not become a texture: unless a decoder said
        // why already, the reason given is said.
        void Refused(const char* reason);

    private:
        FileScope* outer_;
        String name_;
        std::string* kept_ = nullptr;
        bool reported_ = false;

        friend class DAL_ImageRefusal;
    };

    // One line: "Texture [<file>]: " inside a scope, then the text.
    static void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
