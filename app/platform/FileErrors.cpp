#include "app/platform/FileErrors.h"

#include "app/text/Utf8Text.h"

#include <cerrno>
#include <cstring>

namespace quillo::platform
{
juce::String describeFileError (int error)
{
    switch (error)
    {
        case ENOSPC: return "disk full";
        case EDQUOT: return "disk quota exceeded";
        case EACCES:
        case EPERM: return "permission denied";
        case ENOENT: return "file not found";
        case EROFS: return "read-only volume";
        case EIO: return "input/output error";
        case EFBIG: return "file too large";
        case EISDIR: return "is a folder";
        case ENAMETOOLONG: return "name too long";
        default: break;
    }
    char buffer[256] = {};
    // The GNU form: the text may sit in the buffer or elsewhere.
    const char* text = ::strerror_r (error, buffer, sizeof (buffer));
    const auto described = text::decodeUtf8Replacing (text != nullptr ? text : "unknown error");
    return described.substring (0, 1).toLowerCase() + described.substring (1);
}
} // namespace quillo::platform
