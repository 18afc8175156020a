// The unit reference files: text that sets the balance values of the
// unit-type rows and of their weapon systems, keyword by keyword, one file
// for each side, stored enciphered.
//
//   unit heastr            // the first row of that model name not yet read
//   maxhealth 900
//   flags stealthy antigrav
//   weaponsystem 1         // slot 0 of that row, made by its initialiser
//   targetclass ground ships
//   range 8
#pragma once

// The three files, read in this order.
extern const char* const unitRefFileNames[3];

// Reads one file into the rows: 0 on success, 1 at the first error, which
// is logged and ends the reading; the values set before it stay.
int LoadUnitRefFile(const char* name);

// Reads the plain text of a reference file (length bytes, terminated).
int ParseUnitRefText(const char* text, int length);

// Reads all three files, each whatever the others gave, then gives the
// dummy row its hit points; nonzero when any of them failed.
int LoadUnitRefFiles();
