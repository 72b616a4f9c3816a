#pragma once

#include <QWidget>

namespace tavelrow {

// A step's number drawn bold on a small circle of the accent colour at
// 18 %, 20 px across. Hidden from assistive technology: the row it stands
// in says "Step 1: ...".
class StepNumberBadge : public QWidget {
    Q_OBJECT
public:
    explicit StepNumberBadge(int number, QWidget *parent = nullptr);

    int number() const { return m_number; }
    QSize sizeHint() const override { return {diameter, diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int diameter = 20;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_number;
};

} // namespace tavelrow
