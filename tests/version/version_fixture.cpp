// Version's test fixtures: settings in the test prefix, served files, and a Version.exe process.
#include "version_fixture.h"

#include <shlobj.h>

#include "test_util.h"
#include "upd_net.h"
#include "file_util.h" // FILE_PATH_CHARS

struct endpoint_settings::saved {
    bool existed[3] = {false, false, false};
    DWORD type[3] = {0, 0, 0};
    std::string data[3];
};

static const wchar_t *const endpoint_values[3] = {UPD_SETTING_PRIMARY, UPD_SETTING_FALLBACK, UPD_SETTING_ALLOW_HTTP};

endpoint_settings::endpoint_settings(const std::wstring &primary, const std::wstring &fallback, bool allow_http)
    : saved_(new saved)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, UPD_SETTINGS_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    for (int i = 0; i < 3; ++i) {
        char buf[1024];
        DWORD size = sizeof buf;
        if (RegQueryValueExW(key, endpoint_values[i], nullptr, &saved_->type[i], reinterpret_cast<BYTE *>(buf),
                             &size) == ERROR_SUCCESS) {
            saved_->existed[i] = true;
            saved_->data[i].assign(buf, size);
        }
    }
    RegSetValueExW(key, UPD_SETTING_PRIMARY, 0, REG_SZ, reinterpret_cast<const BYTE *>(primary.c_str()),
                   (DWORD)((primary.size() + 1) * sizeof(wchar_t)));
    RegSetValueExW(key, UPD_SETTING_FALLBACK, 0, REG_SZ, reinterpret_cast<const BYTE *>(fallback.c_str()),
                   (DWORD)((fallback.size() + 1) * sizeof(wchar_t)));
    DWORD flag = allow_http ? 1 : 0;
    RegSetValueExW(key, UPD_SETTING_ALLOW_HTTP, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&flag), sizeof flag);
    RegCloseKey(key);
}

endpoint_settings::~endpoint_settings()
{
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, UPD_SETTINGS_KEY, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        for (int i = 0; i < 3; ++i) {
            if (saved_->existed[i])
                RegSetValueExW(key, endpoint_values[i], 0, saved_->type[i],
                               reinterpret_cast<const BYTE *>(saved_->data[i].data()), (DWORD)saved_->data[i].size());
            else
                RegDeleteValueW(key, endpoint_values[i]);
        }
        RegCloseKey(key);
    }
    delete saved_;
}

static const wchar_t *const browser_keys[2] = {L"SOFTWARE\\Classes\\http\\shell\\open\\command",
                                               L"SOFTWARE\\Classes\\https\\shell\\open\\command"};

browser_registration::browser_registration()
{
    std::wstring command = L"\"" + test_bin_dir() + L"\\standins\\browser.exe\" \"%1\"";
    for (int i = 0; i < 2; ++i) {
        HKEY key;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, browser_keys[i], 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            continue;
        wchar_t old[1024];
        DWORD size = sizeof old - sizeof(wchar_t), type = 0;
        if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(old), &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            old[size / sizeof(wchar_t)] = 0;
            old_[i] = old;
            had_[i] = true;
        }
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                       (DWORD)((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

browser_registration::~browser_registration()
{
    for (int i = 0; i < 2; ++i) {
        HKEY key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, browser_keys[i], 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            continue;
        if (had_[i])
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(old_[i].c_str()),
                           (DWORD)((old_[i].size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, nullptr);
        RegCloseKey(key);
    }
}

std::string script_text(const std::string &this_version, const std::string &file, const std::string &info)
{
    return "this=" + this_version + "\r\nlast=3.66\r\nbeta=0\r\nfile=" + file + "\r\ninfo=" + info + "\r\n";
}

std::string le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = (char)(v >> (8 * i));
    return s;
}

static std::string le16(uint16_t v)
{
    return std::string{(char)v, (char)(v >> 8)};
}

std::string bmp_file(int w, int h, uint32_t rgb)
{
    int row = (w * 3 + 3) & ~3;
    std::string pixels;
    for (int y = 0; y < h; ++y) {
        std::string line;
        for (int x = 0; x < w; ++x)
            line += std::string{(char)(rgb & 0xFF), (char)((rgb >> 8) & 0xFF), (char)((rgb >> 16) & 0xFF)};
        line.resize(row, '\0');
        pixels += line;
    }
    std::string info = le32(40) + le32(w) + le32(h) + le16(1) + le16(24) + le32(0) + le32((uint32_t)pixels.size()) +
                       le32(2835) + le32(2835) + le32(0) + le32(0);
    std::string head = "BM" + le32((uint32_t)(14 + info.size() + pixels.size())) + le32(0) + le32(14 + 40);
    return head + info + pixels;
}

std::wstring version_settings_path()
{
    wchar_t common[FILE_PATH_CHARS];
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);
    return std::wstring(common) + L"\\Kaldris Draw KDS\\Version\\settings.bin";
}

void write_version_settings(uint32_t magic, uint32_t day)
{
    std::wstring path = version_settings_path();
    std::wstring folder = path.substr(0, path.rfind(L'\\'));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    std::string bytes = le32(magic) + le32(day);
    test_write_file(path, bytes.data(), bytes.size());
}

uint32_t test_today()
{
    // From the calendar date: days from 1601-01-01 to today (UTC), counted with the Gregorian rules.
    SYSTEMTIME st;
    GetSystemTime(&st);
    auto days_before_year = [](long y) {
        long n = y - 1601;
        return n * 365 + n / 4 - n / 100 + n / 400;
    };
    static const int month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
    long days = days_before_year(st.wYear);
    for (int m = 1; m < st.wMonth; ++m)
        days += month_days[m - 1] + (m == 2 && leap ? 1 : 0);
    return (uint32_t)(days + st.wDay - 1);
}

version_run::version_run(bool with_library)
{
    dir = test_make_temp_dir(L"version");
    log = dir + L"\\browser.log";
    std::wstring bin = test_bin_dir();
    CopyFileW((bin + L"\\Version.exe").c_str(), (dir + L"\\Version.exe").c_str(), FALSE);
    if (with_library)
        CopyFileW((bin + L"\\standins\\kdsinet.dll").c_str(), (dir + L"\\kdsinet.dll").c_str(), FALSE);
}

version_run::~version_run()
{
    // A Version ended from outside may leave its single-instance mutex behind for a moment; the next
    // test's Version would take it for a running one and end at once.
    for (int waited = 0; proc.stop() && waited < 5000; waited += 50) {
        HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, L"kds_mutex_version.exe");
        if (!m)
            break;
        CloseHandle(m);
        Sleep(50);
    }
    test_remove_tree(dir);
}

bool version_run::start(const std::wstring &args, const std::wstring &work_dir)
{
    SetEnvironmentVariableW(L"KDS_RECORDER_LOG", log.c_str());
    SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", L"2000");
    const bool ok = proc.start(dir + L"\\Version.exe", args, work_dir.empty() ? dir : work_dir);
    SetEnvironmentVariableW(L"KDS_INET_TIMEOUT_MS", nullptr);
    return ok;
}

std::string version_run::browser_log()
{
    return test_read_file(log);
}

bool press_and_wait_gone(HWND dialog, int id, int timeout_ms)
{
    PostMessageW(dialog, WM_COMMAND, (WPARAM)id, 0);
    for (int waited = 0; waited <= timeout_ms; waited += 50) {
        if (!IsWindow(dialog) || !IsWindowVisible(dialog))
            return true;
        Sleep(50);
    }
    return false;
}

std::string narrow(const std::wstring &w)
{
    std::string out;
    for (wchar_t c : w)
        out += c < 128 ? (char)c : '?';
    return out;
}
