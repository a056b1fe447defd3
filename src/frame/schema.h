#pragma once
// Brings the database file at G_DbPath up to the current schema on a connection of its own.
// Returns false (after showing the error) when the file cannot be upgraded.
bool F_DbSchema_Upgrade();
