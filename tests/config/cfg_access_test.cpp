// The access list that Config hands to the system for the shared data folder, checked entry by entry
// with the system's own ACL calls on lists built in memory.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cfg_access.h"
#include "test_util.h"

namespace {

struct well_known {
    BYTE bytes[SECURITY_MAX_SID_SIZE];
    explicit well_known(WELL_KNOWN_SID_TYPE type)
    {
        DWORD size = sizeof(bytes);
        EXPECT_TRUE(CreateWellKnownSid(type, nullptr, bytes, &size));
    }
    PSID sid() { return bytes; }
};

struct entry {
    BYTE type, flags;
    DWORD mask;
    PSID sid;
};

// An access list built by the system from entries.
std::vector<BYTE> make_acl(const std::vector<entry> &entries)
{
    std::vector<BYTE> acl(4096);
    EXPECT_TRUE(InitializeAcl(reinterpret_cast<ACL *>(acl.data()), (DWORD)acl.size(), ACL_REVISION));
    for (const entry &e : entries) {
        ACL *a = reinterpret_cast<ACL *>(acl.data());
        if (e.type == ACCESS_ALLOWED_ACE_TYPE)
            EXPECT_TRUE(AddAccessAllowedAceEx(a, ACL_REVISION, e.flags, e.mask, e.sid));
        else
            EXPECT_TRUE(AddAccessDeniedAceEx(a, ACL_REVISION, e.flags, e.mask, e.sid));
    }
    return acl;
}

// The entries of a list as the system reads them.
std::vector<entry> read_acl(ACL *acl)
{
    std::vector<entry> out;
    EXPECT_TRUE(IsValidAcl(acl));
    ACL_SIZE_INFORMATION info = {};
    EXPECT_TRUE(GetAclInformation(acl, &info, sizeof(info), AclSizeInformation));
    for (DWORD i = 0; i < info.AceCount; ++i) {
        void *ace = nullptr;
        EXPECT_TRUE(GetAce(acl, i, &ace));
        ACCESS_ALLOWED_ACE *a = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        out.push_back({a->Header.AceType, a->Header.AceFlags, a->Mask, &a->SidStart});
    }
    return out;
}

void expect_entry(const entry &got, BYTE type, BYTE flags, DWORD mask, PSID sid, int index)
{
    EXPECT_EQ(type, got.type) << "entry " << index;
    EXPECT_EQ(flags, got.flags) << "entry " << index;
    EXPECT_EQ(mask, got.mask) << "entry " << index;
    EXPECT_TRUE(EqualSid(got.sid, sid)) << "entry " << index;
}

TEST(CfgAccess, UsersSidIsTheBuiltInGroup)
{
    well_known users(WinBuiltinUsersSid);
    EXPECT_TRUE(EqualSid(const_cast<SID *>(cfg_users_sid), users.sid()));
    // Modify: everything but changing permissions and taking ownership.
    EXPECT_EQ(0x1301BFu, (unsigned)CFG_MODIFY_ACCESS);
}

TEST(CfgAccess, GrantGoesBetweenExplicitAndInheritedEntries)
{
    well_known users(WinBuiltinUsersSid), admins(WinBuiltinAdministratorsSid), system(WinLocalSystemSid),
        everyone(WinWorldSid);
    const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    std::vector<BYTE> old = make_acl({
        {ACCESS_DENIED_ACE_TYPE, 0, FILE_WRITE_DATA, everyone.sid()},
        {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_GENERIC_READ, users.sid()},
        {ACCESS_ALLOWED_ACE_TYPE, inherit, GENERIC_ALL, admins.sid()},
        {ACCESS_DENIED_ACE_TYPE, 0, DELETE, users.sid()},
        {ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE | inherit, GENERIC_ALL, system.sid()},
        {ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE, FILE_GENERIC_READ, users.sid()},
    });
    ACL *made = cfg_acl_with_grant(reinterpret_cast<ACL *>(old.data()), cfg_users_sid, CFG_MODIFY_ACCESS);
    ASSERT_NE(nullptr, made);
    std::vector<entry> got = read_acl(made);
    ASSERT_EQ(5u, got.size());
    expect_entry(got[0], ACCESS_DENIED_ACE_TYPE, 0, FILE_WRITE_DATA, everyone.sid(), 0);
    expect_entry(got[1], ACCESS_ALLOWED_ACE_TYPE, inherit, GENERIC_ALL, admins.sid(), 1);
    expect_entry(got[2], ACCESS_ALLOWED_ACE_TYPE, inherit, CFG_MODIFY_ACCESS, users.sid(), 2);
    // Inherited entries stay as they came, those for Users included: they belong to the parent.
    expect_entry(got[3], ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE | inherit, GENERIC_ALL, system.sid(), 3);
    expect_entry(got[4], ACCESS_ALLOWED_ACE_TYPE, INHERITED_ACE, FILE_GENERIC_READ, users.sid(), 4);
    EXPECT_EQ(ACL_REVISION, made->AclRevision);
    LocalFree(made);
}

TEST(CfgAccess, GrantingTwiceGivesTheSameList)
{
    well_known admins(WinBuiltinAdministratorsSid);
    std::vector<BYTE> old = make_acl({{ACCESS_ALLOWED_ACE_TYPE, 0, GENERIC_ALL, admins.sid()}});
    ACL *once = cfg_acl_with_grant(reinterpret_cast<ACL *>(old.data()), cfg_users_sid, CFG_MODIFY_ACCESS);
    ASSERT_NE(nullptr, once);
    ACL *twice = cfg_acl_with_grant(once, cfg_users_sid, CFG_MODIFY_ACCESS);
    ASSERT_NE(nullptr, twice);
    ASSERT_EQ(once->AclSize, twice->AclSize);
    EXPECT_EQ(0, memcmp(once, twice, once->AclSize));
    EXPECT_EQ(2u, read_acl(twice).size());
    LocalFree(once);
    LocalFree(twice);
}

TEST(CfgAccess, EmptyListGetsOnlyTheGrant)
{
    std::vector<BYTE> old = make_acl({});
    ACL *made = cfg_acl_with_grant(reinterpret_cast<ACL *>(old.data()), cfg_users_sid, CFG_MODIFY_ACCESS);
    ASSERT_NE(nullptr, made);
    std::vector<entry> got = read_acl(made);
    ASSERT_EQ(1u, got.size());
    well_known users(WinBuiltinUsersSid);
    expect_entry(got[0], ACCESS_ALLOWED_ACE_TYPE, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, CFG_MODIFY_ACCESS,
                 users.sid(), 0);
    LocalFree(made);
}

TEST(CfgAccess, DamagedListsAreRefused)
{
    well_known admins(WinBuiltinAdministratorsSid);
    std::vector<BYTE> good = make_acl({{ACCESS_ALLOWED_ACE_TYPE, 0, GENERIC_ALL, admins.sid()}});
    EXPECT_EQ(nullptr, cfg_acl_with_grant(nullptr, cfg_users_sid, CFG_MODIFY_ACCESS));

    std::vector<BYTE> bad = good;
    reinterpret_cast<ACL *>(bad.data())->AceCount = 2; // a second entry that is not there
    reinterpret_cast<ACL *>(bad.data())->AclSize = sizeof(ACL) + 8 + 16;
    EXPECT_EQ(nullptr, cfg_acl_with_grant(reinterpret_cast<ACL *>(bad.data()), cfg_users_sid, CFG_MODIFY_ACCESS));

    bad = good;
    reinterpret_cast<ACE_HEADER *>(bad.data() + sizeof(ACL))->AceSize = 2; // shorter than its header
    EXPECT_EQ(nullptr, cfg_acl_with_grant(reinterpret_cast<ACL *>(bad.data()), cfg_users_sid, CFG_MODIFY_ACCESS));

    bad = good;
    reinterpret_cast<ACL *>(bad.data())->AclRevision = 9;
    EXPECT_EQ(nullptr, cfg_acl_with_grant(reinterpret_cast<ACL *>(bad.data()), cfg_users_sid, CFG_MODIFY_ACCESS));
}

TEST(CfgAccess, FolderGrantRefusesLinksAndMissingFolders)
{
    EXPECT_EQ(0, cfg_grant_folder_access(L"C:\\no such folder\\kds"));
    EXPECT_EQ(0, cfg_grant_folder_access(L""));
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir = std::wstring(temp) + L"kds_grant_test";
    CreateDirectoryW(dir.c_str(), nullptr);
    // A folder of the running user (as new folders are under Wine) takes the grant.
    EXPECT_EQ(1, cfg_grant_folder_access(dir.c_str()));
    std::wstring link = dir + L"_link";
    test_remove_symlink(link);
    if (test_make_symlink(link, dir)) {
        EXPECT_EQ(0, cfg_grant_folder_access(link.c_str()));
        test_remove_symlink(link);
    }
    RemoveDirectoryW(dir.c_str());
}

} // namespace
