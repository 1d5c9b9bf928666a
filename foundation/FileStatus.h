#pragma once
// The result code of every file and download callback.
enum class FileStatus : int {
    Fail = -1,
    Download = 0,
    Success = 1,
    TimeOut = 2,
    NoInternet = 3,
    NotFound = 4,
    Exception = 5
};
