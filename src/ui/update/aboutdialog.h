#pragma once

#include <QDialog>

class AppEnv;

// "O programie": who makes the program, what it is, its version and licence.
class TFOProgramie : public QDialog
{
    Q_OBJECT
public:
    explicit TFOProgramie(AppEnv &env, QWidget *parent = nullptr);

    static constexpr int kWidth = 316;
    static constexpr int kHeight = 291;

protected:
    void showEvent(QShowEvent *event) override;
};
