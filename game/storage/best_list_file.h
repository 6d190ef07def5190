// Where the best-list file lives and how it is read and saved.
#pragma once
#include <string>

#include "game/storage/best_list_table.h"

namespace game {

// The program's directory, its base name without extension, and ".HSC".
std::string bestListPathBesideProgram(const std::string& programPath);

// The path itself when its directory can be written; otherwise the same file name in a folder named
// after the program under $XDG_DATA_HOME (else ~/.local/share), so an installed game keeps its scores.
std::string bestListPlace(const std::string& besideProgram);

// False when the file is missing, shorter than 420 bytes or not writable (a list marked read-only
// counts as missing, as it did where the game comes from). A longer file gives its first 420 bytes.
bool readBestListFile(const std::string& path, BestList& list);

// Saves through a temporary file renamed over the old one, so a failed save leaves the old list whole.
// Fails, changing nothing, when the existing file is not writable.
bool writeBestListFile(const std::string& path, const BestList& list);

// An exclusive lock on the list, held from reading through merging to saving, so that two runs ending
// at the same time merge one after the other and both keep their scores. It lives in a lock file
// beside the list, removed again on unlocking. -1 when no lock can be had: the save goes on without.
int lockBestList(const std::string& path);
void unlockBestList(const std::string& path, int lock);

}  // namespace game
