#pragma once

#include <optional>

// Whether a page may start one more download. The first after a user action
// (a click or a key in the page, an address chosen) goes ahead; a page that
// starts more on its own is asked about once, and that answer holds until
// the user acts in the page again. Qt Core only.
class DownloadGate
{
public:
    enum class Verdict
    {
        Go,
        Ask,
        Refuse
    };

    // A download starts.
    Verdict Next();
    // The user's answer to Ask.
    void Answer(bool allow);
    void UserActed();

private:
    int m_sinceAction = 0;
    std::optional<bool> m_answer;
};
