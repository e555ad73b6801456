// The access grant: the new access list is built from the folder's old one as bytes, and applied
// through a handle of the folder itself, which must lie where its path says, so that no link can
// redirect it.
#include "cfg_access.h"

#include <aclapi.h>
#include <string.h>

#include "byte_order.h"
#include "cfg_files.h"
#include "cfg_state.h"
#include "file_safe.h"
#include "file_util.h"
#include "util_sysproc.h"

static const struct {
    BYTE revision, count;
    SID_IDENTIFIER_AUTHORITY authority;
    DWORD sub[2];
} cfg_users_sid_bytes = {
    SID_REVISION, 2, {SECURITY_NT_AUTHORITY}, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS}};
const SID *const cfg_users_sid = reinterpret_cast<const SID *>(&cfg_users_sid_bytes);

enum { CFG_ACL_MAX_BYTES = 0xFFFC, CFG_SID_MAX_SUBS = 15 };

// Size of the SID at p within limit bytes, or 0 when it is no well-formed SID.
static size_t cfg_sid_size(const BYTE *p, size_t limit)
{
    if (limit < 8 || p[0] != SID_REVISION || p[1] > CFG_SID_MAX_SUBS)
        return 0;
    size_t size = 8 + 4 * (size_t)p[1];
    return size <= limit ? size : 0;
}

// The SID of an entry whose SID follows its 4-byte mask (the plain allowed, denied, audit, alarm and
// callback entries and the label), or null for the kinds whose SID lies elsewhere.
static const BYTE *cfg_ace_sid(const BYTE *ace, size_t ace_size, size_t *sid_size)
{
    switch (ace[0]) {
    case ACCESS_ALLOWED_ACE_TYPE:
    case ACCESS_DENIED_ACE_TYPE:
    case SYSTEM_AUDIT_ACE_TYPE:
    case SYSTEM_ALARM_ACE_TYPE:
    case ACCESS_ALLOWED_CALLBACK_ACE_TYPE:
    case ACCESS_DENIED_CALLBACK_ACE_TYPE:
    case SYSTEM_AUDIT_CALLBACK_ACE_TYPE:
    case SYSTEM_MANDATORY_LABEL_ACE_TYPE:
        break;
    default:
        return nullptr;
    }
    *sid_size = ace_size > 8 ? cfg_sid_size(ace + 8, ace_size - 8) : 0;
    return *sid_size ? ace + 8 : nullptr;
}

ACL *cfg_acl_with_grant(const ACL *old, const SID *sid, uint32_t access)
{
    const BYTE *sid_bytes = reinterpret_cast<const BYTE *>(sid);
    size_t new_sid_size = cfg_sid_size(sid_bytes, 8 + 4 * CFG_SID_MAX_SUBS);
    if (!old || !new_sid_size)
        return nullptr;
    const BYTE *src = reinterpret_cast<const BYTE *>(old);
    size_t old_size = le_get16(src + 2), count = le_get16(src + 4);
    if (old_size < sizeof(ACL) || (src[0] != ACL_REVISION && src[0] != ACL_REVISION_DS))
        return nullptr;

    // Every entry must lie inside the list; a list that says otherwise is not copied at all.
    size_t pos = sizeof(ACL);
    for (size_t i = 0; i < count; ++i) {
        if (old_size - pos < sizeof(ACE_HEADER))
            return nullptr;
        size_t ace_size = le_get16(src + pos + 2);
        if (ace_size < sizeof(ACE_HEADER) || ace_size % 4 || ace_size > old_size - pos)
            return nullptr;
        pos += ace_size;
    }

    size_t grant_size = 8 + new_sid_size; // header, mask, SID
    size_t capacity = pos + grant_size;
    if (capacity > CFG_ACL_MAX_BYTES)
        return nullptr;
    BYTE *out = static_cast<BYTE *>(LocalAlloc(LMEM_ZEROINIT, capacity));
    if (!out)
        return nullptr;
    size_t put = sizeof(ACL), put_count = 0;
    // Pass 0 copies the explicit entries (those for sid left out), pass 2 the inherited ones; the new
    // entry goes between them, where an explicit entry takes precedence over every inherited one.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1) {
            out[put] = ACCESS_ALLOWED_ACE_TYPE;
            out[put + 1] = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
            le_put16(out + put + 2, (uint16_t)grant_size);
            le_put32(out + put + 4, access);
            memcpy(out + put + 8, sid_bytes, new_sid_size);
            put += grant_size;
            ++put_count;
            continue;
        }
        size_t at = sizeof(ACL);
        for (size_t i = 0; i < count; ++i) {
            const BYTE *ace = src + at;
            size_t ace_size = le_get16(ace + 2);
            at += ace_size;
            bool inherited = (ace[1] & INHERITED_ACE) != 0;
            if (inherited != (pass == 2))
                continue;
            size_t sid_size = 0;
            const BYTE *ace_sid = cfg_ace_sid(ace, ace_size, &sid_size);
            if (!inherited && ace_sid && sid_size == new_sid_size && memcmp(ace_sid, sid_bytes, sid_size) == 0)
                continue;
            memcpy(out + put, ace, ace_size);
            put += ace_size;
            ++put_count;
        }
    }
    // Revision 2 holds only the plain entry kinds; a list with object entries keeps its own revision.
    out[0] = src[0] == ACL_REVISION_DS ? ACL_REVISION_DS : ACL_REVISION;
    le_put16(out + 2, (uint16_t)put); // bounded by CFG_ACL_MAX_BYTES
    le_put16(out + 4, (uint16_t)put_count);
    return reinterpret_cast<ACL *>(out);
}

// The security calls, looked up at run time: a system without them gets no grant.
struct cfg_security_calls {
    decltype(&GetSecurityInfo) get_info;
    decltype(&SetSecurityInfo) set_info;
    decltype(&GetSecurityDescriptorControl) get_control;
    decltype(&OpenProcessToken) open_token;
    decltype(&GetTokenInformation) token_info;
    decltype(&IsValidAcl) valid_acl;
};

static bool cfg_load_security_calls(cfg_security_calls *c)
{
    c->get_info = util_system_fn<decltype(&GetSecurityInfo)>(L"advapi32.dll", "GetSecurityInfo");
    c->set_info = util_system_fn<decltype(&SetSecurityInfo)>(L"advapi32.dll", "SetSecurityInfo");
    c->get_control =
        util_system_fn<decltype(&GetSecurityDescriptorControl)>(L"advapi32.dll", "GetSecurityDescriptorControl");
    c->open_token = util_system_fn<decltype(&OpenProcessToken)>(L"advapi32.dll", "OpenProcessToken");
    c->token_info = util_system_fn<decltype(&GetTokenInformation)>(L"advapi32.dll", "GetTokenInformation");
    c->valid_acl = util_system_fn<decltype(&IsValidAcl)>(L"advapi32.dll", "IsValidAcl");
    return c->get_info && c->set_info && c->get_control && c->open_token && c->token_info && c->valid_acl;
}

static bool cfg_sid_equal(const void *a, const void *b)
{
    const BYTE *pa = static_cast<const BYTE *>(a), *pb = static_cast<const BYTE *>(b);
    size_t sa = cfg_sid_size(pa, 8 + 4 * CFG_SID_MAX_SUBS), sb = cfg_sid_size(pb, 8 + 4 * CFG_SID_MAX_SUBS);
    return sa && sa == sb && memcmp(pa, pb, sa) == 0;
}

// The folder's owner must be one that an unprivileged user cannot be: a folder that such a user
// created in advance would otherwise be handed back to them with the grant on top.
static bool cfg_owner_is_trusted(const cfg_security_calls *c, PSID owner)
{
    static const struct {
        BYTE revision, count;
        SID_IDENTIFIER_AUTHORITY authority;
        DWORD sub[2];
    } admins = {SID_REVISION, 2, {SECURITY_NT_AUTHORITY}, {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS}};
    static const struct {
        BYTE revision, count;
        SID_IDENTIFIER_AUTHORITY authority;
        DWORD sub[1];
    } system = {SID_REVISION, 1, {SECURITY_NT_AUTHORITY}, {SECURITY_LOCAL_SYSTEM_RID}};
    if (!owner)
        return false;
    if (cfg_sid_equal(owner, &admins) || cfg_sid_equal(owner, &system))
        return true;
    HANDLE token = nullptr;
    if (!c->open_token(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + 8 + 4 * CFG_SID_MAX_SUBS];
    } info;
    DWORD size = 0;
    bool same = c->token_info(token, TokenUser, &info, sizeof(info), &size) && cfg_sid_equal(owner, info.user.User.Sid);
    CloseHandle(token);
    return same;
}

int cfg_grant_folder_access(const wchar_t *folder)
{
    cfg_security_calls c;
    if (!folder || !folder[0] || !cfg_load_security_calls(&c))
        return 0;
    HANDLE dir =
        CreateFileW(folder, READ_CONTROL | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (dir == INVALID_HANDLE_VALUE)
        return 0;
    int result = 0;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(dir, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && file_handle_lies_at(dir, folder) &&
        c.get_info(dir, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl,
                   nullptr, &sd) == ERROR_SUCCESS &&
        dacl && cfg_owner_is_trusted(&c, owner)) {
        // A folder without an access list (dacl null) is open to everyone already and is left alone.
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ACL *grant = cfg_acl_with_grant(dacl, cfg_users_sid, CFG_MODIFY_ACCESS);
        if (grant && c.valid_acl(grant) && c.get_control(sd, &control, &revision)) {
            // The system rebuilds the inherited part from the parent unless the folder's list is protected,
            // and a protected list stays protected.
            SECURITY_INFORMATION what = DACL_SECURITY_INFORMATION;
            if (control & SE_DACL_PROTECTED)
                what |= PROTECTED_DACL_SECURITY_INFORMATION;
            if (c.set_info(dir, SE_FILE_OBJECT, what, nullptr, nullptr, grant, nullptr) == ERROR_SUCCESS)
                result = 1;
        }
        if (grant)
            LocalFree(grant);
    }
    if (sd)
        LocalFree(sd);
    CloseHandle(dir);
    return result;
}

int cfg_grant_data_access()
{
    return cfg_grant_folder_access(cfg_data_folder);
}
