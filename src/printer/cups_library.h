// The spooler library, loaded when the first job is submitted rather than at start-up:
// it brings some thirty shared libraries with it, which would triple the time the
// program takes to paint its first screen for the users who never print to a spooler.
#pragma once

#include <cups/cups.h>

#include <memory>

namespace quorvan {

// The functions of the spooler library that the spooler port calls.
// clang-format off
#define QUORVAN_CUPS_FUNCTIONS(F) \
    F(cupsCancelJob2) \
    F(cupsCreateJob) \
    F(cupsDoRequest) \
    F(cupsEncryption) \
    F(cupsFinishDocument) \
    F(cupsFreeDests) \
    F(cupsGetNamedDest) \
    F(cupsLastErrorString) \
    F(cupsServer) \
    F(cupsSetPasswordCB2) \
    F(cupsStartDocument) \
    F(cupsWriteRequestData) \
    F(httpAssembleURIf) \
    F(httpClose) \
    F(httpConnect2) \
    F(httpGetFd) \
    F(httpSetTimeout) \
    F(ippAddString) \
    F(ippAddStrings) \
    F(ippDelete) \
    F(ippFindAttribute) \
    F(ippGetBoolean) \
    F(ippGetCount) \
    F(ippGetInteger) \
    F(ippGetStatusCode) \
    F(ippGetString) \
    F(ippNewRequest) \
    F(ippPort)
// clang-format on

struct CupsLibrary {
    void* handle = nullptr;  // the loaded library, closed with the record
#define QUORVAN_CUPS_POINTER(name) decltype(&::name) name = nullptr;
    QUORVAN_CUPS_FUNCTIONS(QUORVAN_CUPS_POINTER)
#undef QUORVAN_CUPS_POINTER

    CupsLibrary() = default;
    CupsLibrary(const CupsLibrary&) = delete;
    CupsLibrary& operator=(const CupsLibrary&) = delete;
    ~CupsLibrary();
};

// The library with every function found, or null when it is not installed.
std::unique_ptr<CupsLibrary> load_cups_library();

}  // namespace quorvan
