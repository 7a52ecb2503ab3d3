// CriticalSection: a lock that the thread holding it may take again (each
// lock needs its unlock), and SectionLock, which holds one for a scope.
#pragma once

#include <mutex>

namespace sys {

// Re-entrant for its owner: a thread that holds the section can lock it
// again without blocking; other threads wait until every lock of the owner
// is undone. Meets the standard Lockable requirements.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a critical section from construction to destruction.
class SectionLock {
 public:
  explicit SectionLock(CriticalSection& section) : section_(section) { section_.lock(); }
  ~SectionLock() { section_.unlock(); }
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;

 private:
  CriticalSection& section_;
};

}  // namespace sys
