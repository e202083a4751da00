#pragma once

// The messages of the file layer's refusals and failed operations, which its
// readers and writers raise as EFileError.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace velnor {

// The message of a failed file operation: `action` is "ler", "gravar", ...
std::string FileErrorMessage(std::string_view action, const std::filesystem::path& path,
                             int error);

// `what` + " não é um arquivo comum: " + the path ("Arquivo de entrada não é
// um arquivo comum: /tmp/fila").
std::string NotRegularFileMessage(std::string_view what, const std::filesystem::path& path);
// `what` + " maior que " + the limit in MB + " MB: " + the path.
std::string TooLargeFileMessage(std::string_view what, const std::filesystem::path& path, std::size_t limit);

}  // namespace velnor
