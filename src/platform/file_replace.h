// Replacing a file's whole content without ever leaving it half written.
#pragma once

#include <string>
#include <string_view>

namespace zamiro {

// Writes `bytes` as the new content of the file `path` names. A symbolic link is followed to
// the file it points to (the link stays a link). The bytes go to a temporary file in that
// file's folder, which is renamed over it only when complete, so a failure (a full disk, say)
// leaves any previous file as it was and no temporary file behind. On failure returns false
// and sets *reason (the system's description) and, when given, *code (an errno value).
bool ReplaceFileContents(const std::string& path, std::string_view bytes, std::string* reason,
                         int* code = nullptr);

}  // namespace zamiro
