#pragma once

// The file layer: the files of platform/ that alone call the C and C++
// libraries' file operations, and the operations they wrap. The rest of the
// program reaches files only through the layer's functions (files.h,
// entered_folder.h, named_file.h, temporary_files.h, private_folder.h,
// file_lock.h), each operation passing the seam of file_faults.h. A test of
// the build's objects holds every object of the program to these lists.

#include <string_view>

namespace velnor::file_layer {

// The layer's sources, from the project's root.
inline constexpr std::string_view kSources[] = {
    "platform/base/file_faults.cpp",      "platform/base/power_cut.cpp",      "platform/files/files.cpp",
    "platform/files/entered_folder.cpp",  "platform/files/named_file.cpp",
    "platform/files/temporary_files.cpp", "platform/files/private_folder.cpp",
    "platform/files/file_lock.cpp",       "platform/files/folder_listing.cpp",
};

// The C library's calls that open, make, rename, remove, link or change a file
// or a folder by its name or descriptor, list a folder, or sync what was
// written; their 64-bit and checked (fortified) forms with them.
inline constexpr std::string_view kCalls[] = {
    "open", "open64", "__open_2", "__open64_2", "openat", "openat64", "__openat_2", "__openat64_2",
    "creat", "creat64", "fopen", "fopen64", "freopen", "freopen64", "opendir",
    "rename", "renameat", "renameat2", "unlink", "unlinkat", "remove", "rmdir",
    "mkdir", "mkdirat", "mkfifo", "mkfifoat", "mknod", "mknodat",
    "link", "linkat", "symlink", "symlinkat",
    "chmod", "fchmod", "fchmodat", "chown", "fchown", "lchown", "fchownat",
    "truncate", "truncate64", "ftruncate", "ftruncate64", "fallocate", "fallocate64", "posix_fallocate",
    "posix_fallocate64", "utime", "utimes", "utimensat", "futimens",
    "fsync", "fdatasync", "syncfs", "sync_file_range",
    "mkstemp", "mkstemp64", "mkostemp", "mkostemp64", "mkstemps", "mkostemps", "mkdtemp", "tmpfile", "tmpfile64",
    "fdopendir", "readdir", "readdir64", "readdir_r", "readdir64_r", "getdents", "getdents64", "scandir",
    "scandir64", "scandirat", "scandirat64", "ftw", "ftw64", "nftw", "nftw64", "fts_open", "glob", "glob64",
};

// The C++ library's, by the start of their names as the compiler's demangler
// writes them: the file streams and their buffer, and std::filesystem's
// operations that open, make, rename, remove, link or change, and its
// folder iterators, which list.
inline constexpr std::string_view kLibraryEntries[] = {
    "std::basic_ifstream<",
    "std::basic_ofstream<",
    "std::basic_fstream<",
    "std::basic_filebuf<char, std::char_traits<char> >::open(",
    "std::filesystem::copy(",
    "std::filesystem::copy_file(",
    "std::filesystem::copy_symlink(",
    "std::filesystem::create_directory(",
    "std::filesystem::create_directories(",
    "std::filesystem::create_directory_symlink(",
    "std::filesystem::create_hard_link(",
    "std::filesystem::create_symlink(",
    "std::filesystem::last_write_time(std::filesystem::__cxx11::path const&, std::chrono::time_point<",
    "std::filesystem::permissions(",
    "std::filesystem::remove(",
    "std::filesystem::remove_all(",
    "std::filesystem::rename(",
    "std::filesystem::resize_file(",
    "std::filesystem::__cxx11::directory_iterator::",
    "std::filesystem::__cxx11::recursive_directory_iterator::",
    "std::filesystem::directory_iterator::",
    "std::filesystem::recursive_directory_iterator::",
};

}  // namespace velnor::file_layer
