// Folders of the tests in the system's temporary folder, each with an owner.
//
// Beside each folder NAME lies NAME.owner, locked by the process that made
// the folder for as long as it lives (and by its forks). A folder whose
// lock nobody holds any more was left by a process that was killed or
// ended without its destructors; the next test program to make a folder
// removes it, as it removes the unowned ones older than any test could
// be (made before folders had owners).
#pragma once

#include <string>
#include <sys/types.h>

struct OwnedFolderType {
    std::string path; // empty when it could not be made
    int lock = -1;
    pid_t owner = 0;
};

// A new empty folder "/tmp/<prefix>-XXXXXX"; the first call of the process
// removes the abandoned folders of every prefix first.
OwnedFolderType MakeOwnedFolder(const char* prefix);
// Removes the folder with everything in it, and its lock. A fork that did
// not make the folder leaves it alone.
void RemoveOwnedFolder(OwnedFolderType* folder);
// Removes every folder of the tests whose owner is gone; returns how many.
int SweepAbandonedFolders();
