#pragma once
// ShellExecuteA: hands a document or a web address to the desktop's default
// program. Only the verb "open" is known here.
#include <QString>
#include <cstdint>
#include <functional>

constexpr int32_t SW_SHOWNORMAL = 1;
// Results at or below 32 are failures, as with the real call.
constexpr int32_t SE_ERR_NOASSOC = 31;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;

// Opens lpFile (a web address, "www.x" taken as http, or a Windows file path)
// with the desktop's default program. Returns a value above 32 when the desktop
// accepted it; nothing is waited for.
int32_t ShellExecuteA(void* hwnd, const char* lpOperation, const char* lpFile, const char* lpParameters,
                      const char* lpDirectory, int32_t nShowCmd);
