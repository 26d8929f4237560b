#pragma once

#include <iostream>
#include <streambuf>

/** Sends standard error nowhere while it lives. Unlike capturing it into a string, this is safe
    while several threads write, and it costs nothing to time. */
class DiscardedStandardError
{
public:
    DiscardedStandardError()  : previous (std::cerr.rdbuf (&discarding)) {}
    ~DiscardedStandardError() { std::cerr.rdbuf (previous); }

private:
    /** Accepts every character and keeps none; has no state a writer could race on. */
    class DiscardingBuffer  : public std::streambuf
    {
    protected:
        int_type overflow (int_type c) override                            { return traits_type::not_eof (c); }
        std::streamsize xsputn (const char*, std::streamsize n) override    { return n; }
    };

    DiscardingBuffer discarding;
    std::streambuf* previous;

    DiscardedStandardError (const DiscardedStandardError&) = delete;
    DiscardedStandardError& operator= (const DiscardedStandardError&) = delete;
};
