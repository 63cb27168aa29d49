// The program state a Stream Deck link test serves: plain values a test sets, the
// change signals it emits by hand, and the command URLs the link handed on.
#pragma once

#include "app/control/StreamDeckProgramState.h"

namespace vantle::test {

class FixedStreamDeckState final : public StreamDeckProgramState {
public:
    bool aside = false;
    NextActionButtonState next = NextActionButtonState::start;
    QStringList sources;
    std::optional<QStringList> languages;
    std::optional<QStringList> images;
    std::optional<Applications> applications;
    mutable int listRequests = 0;   // how often the source names were read

    bool asideLayout() const override { return aside; }
    NextActionButtonState nextCardState() const override { return next; }
    QStringList videoSourceNames() const override
    {
        ++listRequests;
        return sources;
    }
    std::optional<QStringList> liveTitlesLanguages() const override { return languages; }
    std::optional<QStringList> toolImages() const override { return images; }
    std::optional<Applications> runningApplications() const override { return applications; }

    void setAside(bool value)
    {
        emit asideLayoutChanged(value);
        aside = value;
    }
    void setNext(NextActionButtonState value)
    {
        emit nextCardStateChanged(value);
        next = value;
    }
    void setApplications(Applications value)
    {
        emit runningApplicationsChanged(value);
        applications = std::move(value);
    }
};

} // namespace vantle::test
