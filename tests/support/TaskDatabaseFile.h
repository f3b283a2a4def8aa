#pragma once
// The task database as a file: the prepared av.cfg made from data/av.sql, and the sqlite3 program
// as an oracle of what it holds, independent of our database code.
#include <string>

namespace vc::test {

// Makes the prepared database at file with the sqlite3 program, creating its folder. Throws when
// sqlite3 fails.
void CreateTaskDatabaseFile(const std::string& file);

// Runs sql on the database file with the sqlite3 program: rows as lines, columns separated by
// '|', NULL shown as "NULL". Waits while another process holds the file locked; throws when
// sqlite3 fails.
std::string QueryDatabase(const std::string& file, const std::string& sql);

}  // namespace vc::test
