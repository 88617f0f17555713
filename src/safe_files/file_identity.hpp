// file_identity: which file a path names, so that two spellings of one file are found out.
//
// Contract: followLinks gives the path with the symbolic links of its last part followed, as
// far as they lead (a dangling link leads to the path of the file it would name); false when
// the links go round in circles or past the kernel's limit of 40. folderOf and nameOf split a
// path at its last slash ("." and the whole path without one). sameFile tells whether two
// paths name one file: the same device and inode where both exist, the same resolved folder
// and name (links followed) where neither does; a path that exists and one that does not are
// two files. sameAsOpenFile tells whether path names the regular file that the open descriptor
// fd writes to. None of them changes the file system.
#pragma once

#include <string>

bool followLinks(const std::string& given, std::string& path);
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);
bool sameFile(const std::string& a, const std::string& b);
bool sameAsOpenFile(const std::string& path, int fd);
