// One step of the formatting dialog in the running program: an arrow key in
// X1Edit writes the selected object's line and redraws the preview.
#include "openclass.h"

#include "core/render/calibrationfile.h"
#include "ui/render/formattingdialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

void BM_FormattingApply(benchmark::State &state)
{
    OpenClass &c = classOf(40);
    TFKalibracja &dialog = c.app.formattingDialog();
    c.app.renderer().state.formattingMode = true;
    dialog.setAdvanced(false);
    dialog.show();  // type 0, a certificate, and its first object
    QApplication::processEvents();
    const QString name = QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT");
    dialog.VariableComboBox->setCurrentIndex(dialog.VariableComboBox->findText(name));
    dialog.VariableComboBoxChange();
    const int left = dialog.X1Edit->text().toInt();

    // Right and Left in turn, so that the object stays about where it was.
    bool right = true;
    for (auto _ : state) {
        QKeyEvent key(QEvent::KeyPress, right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.X1Edit, &key);
        right = !right;
    }
    QStringList lines;
    linefile::read(c.app.env().dataPath(calibration::formattingTypes()[0].file), &lines);
    const QString expected = QStringLiteral("<%1>%2,").arg(name).arg(left + (right ? 0 : 1));
    if (lines.filter(expected).size() != 1)
        state.SkipWithError("the arrow keys did not write the line");
    dialog.reject();
    c.app.renderer().state.formattingMode = false;
}

}  // namespace

BENCHMARK(BM_FormattingApply)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWindowBenchmarks(argc, argv);
}
