// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full disk for this process while the object lives: a limit on the size of the files it
// writes, so a write past it fails (EFBIG) as on a disk without room, the signal it would raise
// ignored.
#include <csignal>
#include <sys/resource.h>

namespace zv::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t room)
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_savedSignal);
        getrlimit(RLIMIT_FSIZE, &m_savedLimit);
        rlimit limit = m_savedLimit;
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_savedLimit);
        sigaction(SIGXFSZ, &m_savedSignal, nullptr);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    struct sigaction m_savedSignal {};
    rlimit m_savedLimit{};
};

} // namespace zv::test
