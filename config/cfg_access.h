// The access grant on the suite's shared data folder: the Users group may modify what lies in it.
#pragma once
#include <windows.h>
#include <stdint.h>

// Modify: read, write, execute and delete, without changing permissions or taking ownership.
enum : uint32_t { CFG_MODIFY_ACCESS = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE };

// The well-known SID of the built-in Users group, S-1-5-32-545.
extern const SID *const cfg_users_sid;

// Builds the folder's new access list from its old one: the old explicit entries in order, minus every
// entry for sid; one allowed entry for sid with access, inherited by files and subfolders; then the
// old inherited entries in order. Returns a block of LocalAlloc (caller frees with LocalFree), or null
// when old is not a well-formed list or the result would exceed the largest list size.
ACL *cfg_acl_with_grant(const ACL *old, const SID *sid, uint32_t access);

// Gives the Users group modify rights on cfg_data_folder, inherited by its contents. The folder must
// not be a reparse point nor be reached through a link, and must belong to Administrators, SYSTEM or the
// user Config runs as.
// 1 when the folder's access list was set, else 0 (the folder is left as it was).
int cfg_grant_data_access();
// The same for any folder.
int cfg_grant_folder_access(const wchar_t *folder);
