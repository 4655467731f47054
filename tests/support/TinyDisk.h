// A real file system of a few KiB that a test can fill: a tmpfs mounted in
// a mount namespace of the test's own, so it vanishes with the test process
// whatever happens. Needs root and a system that lets it mount; elsewhere
// Mount gives nothing and WhyNot says why.
#pragma once

#if !defined(_WIN32)
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestFolder.h"

using namespace sealwick;

class TTinyDisk {
public:
    static std::unique_ptr<TTinyDisk> Mount(const std::string& where, std::size_t bytes)
    {
#if defined(_WIN32)
        (void)where;
        (void)bytes;
        return refuse("a small file system of the test's own is a tmpfs in a mount namespace: Linux only");
#else
        if (::geteuid() != 0)
            return refuse("mounting a small file system needs root");
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!ownNamespace)
            return refuse(std::string("no mount namespace of our own: ") + std::strerror(errno));
        std::filesystem::create_directories(where);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
            return refuse(std::string("cannot mount a tmpfs: ") + std::strerror(errno));
        return std::unique_ptr<TTinyDisk>(new TTinyDisk(where));
#endif
    }

    static const std::string& WhyNot()
    {
        return why();
    }

#if defined(_WIN32)
    ~TTinyDisk() = default;
#else
    ~TTinyDisk()
    {
        ::umount2(path_.c_str(), MNT_DETACH);
    }
#endif
    TTinyDisk(const TTinyDisk&) = delete;
    TTinyDisk& operator=(const TTinyDisk&) = delete;

    const std::string& Path() const
    {
        return path_;
    }

    std::vector<std::string> Entries() const
    {
        return sorted_entries(path_);
    }

private:
    explicit TTinyDisk(std::string path) : path_(std::move(path)) {}

    static std::string& why()
    {
        static std::string text;
        return text;
    }
    static std::unique_ptr<TTinyDisk> refuse(std::string reason)
    {
        why() = std::move(reason);
        return nullptr;
    }

    std::string path_;
};
