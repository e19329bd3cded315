#pragma once

// The per-user data folder (user presets, favorites) is the system's
// application-data folder's "ZRK/Velorin", unless this environment variable
// names an absolute folder to use instead: the one redirection that works the
// same on every platform, so that a test run or a portable setup never
// touches a user's real folder. (On Windows, HOME does not move %APPDATA%.)
namespace userData
{
constexpr auto folderVariable = "VELORIN_DATA_FOLDER";
} // namespace userData
