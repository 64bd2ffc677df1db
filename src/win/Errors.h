#pragma once
// The error types that the program raises. Every error is an exception; one
// that escapes a handler is shown by the application's error box.
#include "win/Win.h"
#include <stdexcept>
#include <string>

namespace win {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A system call failed; carries the system's own code and text.
class EOSError : public Exception {
public:
    EOSError(DWORD code, const std::string& message) : Exception(message), code_(code) {}
    DWORD Code() const { return code_; }

private:
    DWORD code_;
};

class EConvertError : public Exception { public: using Exception::Exception; };
class EInvalidGraphic : public Exception { public: using Exception::Exception; };
class ERegistryException : public Exception { public: using Exception::Exception; };
class EIniFileException : public Exception { public: using Exception::Exception; };
// Memory ran out (std::bad_alloc, or the system said so).
class EOutOfMemory : public Exception { public: using Exception::Exception; };
// A file that could not be opened for reading ("Impossible d'ouvrir le fichier %s").
class EFOpenError : public Exception { public: using Exception::Exception; };

class EJpegError : public EInvalidGraphic {
public:
    EJpegError(int code, const std::string& message) : EInvalidGraphic(message), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

class EOleSysError : public Exception {
public:
    EOleSysError(HRESULT hr, const std::string& message) : Exception(message), hr_(hr) {}
    HRESULT Result() const { return hr_; }

private:
    HRESULT hr_;
};

// The text for an error code (or a COM result that wraps one): the program's
// own French text for the errors a user commonly meets (access denied, file
// in use, disk full, file or path not found, out of memory), otherwise the
// system's text without its trailing line break.
std::string SysErrorMessage(DWORD code);
// The program's own text for the code, or null when it has none.
const char* FrenchErrorText(DWORD code);

// The text shown for an error that ran out of memory.
extern const char kOutOfMemoryText[];

[[noreturn]] void RaiseOSError(DWORD code);
[[noreturn]] void RaiseLastOSError();

// Raises EOleSysError for a failed COM result.
void OleCheck(HRESULT hr);

}  // namespace win
