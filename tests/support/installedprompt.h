#pragma once
// Installs a prompt for a scope and puts the one before it back, also when a
// failed check leaves the test function early: a prompt destroyed while
// still installed would take every later test of the program down.

#include "db/userprompt.h"

namespace testsupport {

class InstalledPrompt
{
public:
    explicit InstalledPrompt(UserPrompt* prompt) : m_previous(UserPrompt::install(prompt)) {}
    ~InstalledPrompt() { UserPrompt::install(m_previous); }
    InstalledPrompt(const InstalledPrompt&) = delete;
    InstalledPrompt& operator=(const InstalledPrompt&) = delete;

private:
    UserPrompt* m_previous;
};

} // namespace testsupport
