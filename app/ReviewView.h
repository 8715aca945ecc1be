// The review of the pending machine-data changes: each change with its file key, old and new
// value, unit, limits and origin, the lines of $MACHINE.DAT a save rewrites, and withdrawing.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace morvane {

class ReviewView : public QDialog {
    Q_OBJECT

public:
    explicit ReviewView(QWidget* pParent);

    // Both lists afresh from the pending changes; the current row stays where it was.
    void Refresh();
    // Withdraws the change of the current row.
    void WithdrawCurrent();

    QTableWidget* Rows() const { return m_pRows; }
    QPlainTextEdit* Lines() const { return m_pLines; }

protected:
    // Up and Down or the pendant's +TAB and -TAB move, Delete or CHANGE withdraws, Escape,
    // Enter or EXIT close.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void MoveRow(int nStep);

    QLabel* m_pTitle = nullptr;
    QTableWidget* m_pRows = nullptr;
    QLabel* m_pLinesTitle = nullptr;
    QPlainTextEdit* m_pLines = nullptr;
    QPushButton* m_pWithdraw = nullptr;
    QPushButton* m_pClose = nullptr;
};

} // namespace morvane
