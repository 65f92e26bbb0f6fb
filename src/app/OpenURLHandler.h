#pragma once

#include <QUrl>

#include <functional>

// Handles every URL the application is asked to open: the quit URL, files
// (routed by type to a tool) and tool links of the own scheme and the site.
class OpenURLHandler final
{
public:
    using RequestTermination = std::function<void()>;

    explicit OpenURLHandler(RequestTermination requestTermination);

    void handle(const QUrl &url) const;

    static bool isQuitURL(const QUrl &url);

private:
    RequestTermination m_requestTermination;
};
