#pragma once
// What ends a run before its end. The run makes one at its start and hands
// it down to its walker and to every step; whoever may end the run (the stop
// button, the quit cross, a close or end-of-session message, the preview's
// "Arrêter") asks it through Request. Nothing else carries a stop.

enum class TStopKind {
    None,
    // The user's stop: the walk under way ends, no later walk removes
    // anything; the steps that do not walk still take place.
    Walks,
    // The program is ending: the walk under way ends and nothing more is
    // removed, moved or cleared.
    Everything,
};

class TStopToken {
public:
    // A request never lowers an earlier one: a quit after a stop is a quit.
    void Request(TStopKind kind) {
        if (kind > kind_) kind_ = kind;
    }
    void Reset() { kind_ = TStopKind::None; }

    TStopKind Kind() const { return kind_; }
    // Whether walks end (after any request).
    bool WalksEnded() const { return kind_ != TStopKind::None; }
    // Whether the user asked to stop (and not the program to end).
    bool StopRequested() const { return kind_ == TStopKind::Walks; }
    // Whether the program is ending.
    bool QuitRequested() const { return kind_ == TStopKind::Everything; }

private:
    TStopKind kind_ = TStopKind::None;
};
