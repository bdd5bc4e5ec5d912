#pragma once
// The roster's title, typed in place, and its two fonts.

#include <QObject>

namespace qv {

class MainContext;

class FontsAndTitle : public QObject {
public:
    explicit FontsAndTitle(MainContext& w);

    void SetTitleFont();
    void SetRosterFont();

protected:
    // The title is stored when its box loses the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainContext& w;
};

} // namespace qv
