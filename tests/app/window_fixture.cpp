/*
 * Test fixtures for the window tests. FakeDialogs stands in for every dialog: it answers from
 * queues the test fills beforehand and logs each box in order in `shown`. The team-file helpers
 * turn TeamFields into whole-file bytes through rmtest::TeamFile, with positions kept for later
 * patching. Window builds a TForm1 over these fakes, then drives it with QTest mouse clicks and
 * key presses. Its readers (box, shown, teamList) collect what the controls display, in the order
 * sampleShown produces.
 */
#include "window_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "editor/controls.h"
#include "teamfile/access/io_error.h"

namespace wt {

std::optional<QByteArray> FakeDialogs::chooseFile(QWidget*, const QByteArray& initialName,
                                                  const QString&) {
    // The call is counted and its starting name kept before the queue is checked, so a call with
    // nothing queued is still recorded and reads as Cancel.
    ++chooseCalls;
    initialNames << initialName;
    if (answers.empty()) return std::nullopt;
    const std::optional<QByteArray> answer = answers.front();
    answers.pop_front();
    return answer;
}

void FakeDialogs::information(QWidget*, const QString& text) {
    informations << text;
    shown << QStringLiteral("information: ") + text;
}

void FakeDialogs::error(QWidget*, const QString& text) {
    errors << text;
    shown << QStringLiteral("error: ") + text;
}

QMessageBox::StandardButton FakeDialogs::question(QWidget*, const QString& text,
                                                  QMessageBox::StandardButtons buttons) {
    questions << text;
    shown << QStringLiteral("question: ") + text;
    // Nothing queued: Cancel when the box offers it, otherwise No.
    if (questionAnswers.empty()) {
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
    }
    const QMessageBox::StandardButton answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<qsizetype> FakeDialogs::chooseSafetyCopy(QWidget*, const QString& filePath,
                                                       const std::vector<editor::CopyRow>& copies) {
    // The dialog's input is recorded even when nothing is queued, and an empty queue then closes
    // the dialog (nullopt).
    copyDialogs.append({filePath, copies});
    shown << QStringLiteral("safety copies: ") + filePath;
    if (copyAnswers.empty()) return std::nullopt;
    const std::optional<qsizetype> answer = copyAnswers.front();
    copyAnswers.pop_front();
    return answer;
}

// Appends the bytes rmtest::counterBytes gives for each value, in the order given; the result is
// what buildTeamFile reads in 3-byte groups.
QByteArray counterBytes(std::initializer_list<quint32> values) {
    QByteArray bytes;
    for (quint32 v : values) {
        for (rmtest::Byte b : rmtest::counterBytes(v)) bytes.append(static_cast<char>(b));
    }
    return bytes;
}

// For n = 2: "Team 2", worms "W2-1" up to "W2-<kWormCount>", counters 201 to 206; the six counter
// values are listed here, not counted from kCounterCount.
TeamFields sampleTeam(int n, int rankByte) {
    TeamFields team;
    team.names << "Team " + QByteArray::number(n);
    for (int w = 1; w <= teamfile::kWormCount; ++w) {
        team.names << "W" + QByteArray::number(n) + "-" + QByteArray::number(w);
    }
    const auto base = static_cast<quint32>(100 * n);
    team.counters = counterBytes({base + 1, base + 2, base + 3, base + 4, base + 5, base + 6});
    team.rankByte = rankByte;
    return team;
}

QStringList sampleShown(int n, int rankIndex) {
    QStringList texts{QStringLiteral("Team %1").arg(n)};
    for (int w = 1; w <= teamfile::kWormCount; ++w) texts << QStringLiteral("W%1-%2").arg(n).arg(w);
    // Mirrors sampleTeam's 100n+c counters, but the rank index is taken as given rather than
    // derived from the rank byte.
    for (int c = 1; c <= teamfile::kCounterCount; ++c) texts << QString::number(100 * n + c);
    texts << QString::number(rankIndex);
    return texts;
}

namespace {

// A writable view over the array's own storage; it stays valid only while the array is not
// resized.
std::span<rmtest::Byte> asBytes(QByteArray& bytes) {
    return {reinterpret_cast<rmtest::Byte*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
}

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

std::array<rmtest::Byte, 3> threeBytes(const QByteArray& bytes) {
    // Any other size aborts the test run rather than storing a partial counter.
    if (bytes.size() != 3) qFatal("a counter is stored in 3 bytes, not %d", int(bytes.size()));
    return {static_cast<rmtest::Byte>(bytes[0]), static_cast<rmtest::Byte>(bytes[1]),
            static_cast<rmtest::Byte>(bytes[2])};
}

}  // namespace

void putName(QByteArray& bytes, qint64 position, int field, const QByteArray& name) {
    rmtest::putName(asBytes(bytes), static_cast<std::size_t>(position), field, viewOf(name));
}

TeamFile buildTeamFile(const QList<TeamFields>& teams) {
    rmtest::TeamFile built;
    // 53 filler bytes with seed 0, so the first marker does not sit at offset 0.
    built.add(rmtest::pattern(53, 0));
    for (int t = 0; t < teams.size(); ++t) {
        const TeamFields& team = teams[t];
        // Each record's filler seed is t + 1, so no two records share filler and a byte written
        // into the wrong record shows in a comparison.
        built.addMarker().add(
            rmtest::pattern(rmtest::kRecordBytes, static_cast<std::uint32_t>(t + 1)));
        // Only the name fields the test gave are set; the others keep their filler.
        for (int field = 0; field < team.names.size(); ++field) {
            built.setName(t, field, viewOf(team.names[field]));
        }
        // Only whole 3-byte groups are stored: 7 counter bytes set the first two counters and
        // leave the rest as filler. Window position c maps to a stored counter through
        // kCountersInWindowOrder.
        for (int c = 0; c < teamfile::kCounterCount && team.counters.size() >= 3 * (c + 1); ++c) {
            built.setCounter(t, teamfile::kCountersInWindowOrder[static_cast<std::size_t>(c)],
                             threeBytes(team.counters.mid(3 * c, 3)));
        }
        built.setRank(t, static_cast<rmtest::Byte>(team.rankByte));
    }
    TeamFile file;
    file.bytes = QByteArray(reinterpret_cast<const char*>(built.bytes.data()),
                            static_cast<qsizetype>(built.bytes.size()));
    // rmtest positions are size_t and are converted to the qint64 that TeamFile lists.
    for (std::size_t position : built.positions) file.positions << static_cast<qint64>(position);
    return file;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed open or a short write aborts, so a test never runs over a half-written fixture.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        qFatal("cannot write the fixture %s", qPrintable(path));
    }
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // An unreadable file and an empty file both return an empty array.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Empty when the two arrays match. Otherwise a size line comes first, then bytes as "@5: 0a
// expected 0b", joined by "; ".
QString hexDiff(const QByteArray& actual, const QByteArray& expected) {
    QStringList differences;
    if (actual.size() != expected.size()) {
        differences
            << QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
    }
    const qsizetype common = std::min(actual.size(), expected.size());
    // The cap of 12 includes the size line, so a size mismatch leaves room for 11 byte
    // differences.
    for (qsizetype i = 0; i < common && differences.size() < 12; ++i) {
        if (actual[i] != expected[i]) {
            differences << QStringLiteral("@%1: %2 expected %3")
                               .arg(i)
                               .arg(static_cast<quint8>(actual[i]), 2, 16, QLatin1Char('0'))
                               .arg(static_cast<quint8>(expected[i]), 2, 16, QLatin1Char('0'));
        }
    }
    return differences.join(QStringLiteral("; "));
}

QWidget* control(const TForm1& form, const QString& name) {
    // "window" names the form itself, which findChild cannot return; the const_cast serves only
    // the non-const return type.
    if (name == QLatin1String("window")) return const_cast<TForm1*>(&form);
    return form.findChild<QWidget*>(name);
}

QString caption(const QWidget* widget) {
    // Picks the text property that kind of widget shows; any other widget gives an empty string.
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
    if (const auto* box = qobject_cast<const QLineEdit*>(widget)) return box->text();
    if (const auto* list = qobject_cast<const QComboBox*>(widget)) return list->currentText();
    return {};
}

namespace {

// The fake pointer is set only when a fake is made, so it stays null over the system's watch.
// Ownership of either watch passes to the caller, and then to the form.
std::unique_ptr<FileWatch> watchFor(std::unique_ptr<FileWatch> system, FakeFileWatch*& fake) {
    if (system) return system;
    auto made = std::make_unique<FakeFileWatch>();
    fake = made.get();
    return made;
}

}  // namespace

// The form is declared after dialogs, realFile, file and watch, so these exist, and watchFor has
// set watch, before the form receives them.
Window::Window(std::unique_ptr<FileWatch> systemWatch, teamfile::PerUserCopies& perUserCopies)
    : form(dialogs, rmtest::FaultyFile::over(realFile, file),
           std::make_unique<rmtest::SystemGuards>(), watchFor(std::move(systemWatch), watch),
           nullptr, perUserCopies) {
    form.show();
    // A window that is never exposed is only warned about; the tests carry on.
    if (!QTest::qWaitForWindowExposed(&form)) qWarning("the window was not exposed");
}

void Window::browse(const QByteArray& path) {
    // Queued before the click, so the chooseFile call the click leads to takes this answer.
    dialogs.answers.push_back(path);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

void Window::browse(const QString& path) {
    browse(QFile::encodeName(path));
}

void Window::cancelBrowse() {
    dialogs.answers.push_back(std::nullopt);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
}

bool Window::chooseTeam(int index) {
    QComboBox* list = form.cmbTeam;
    if (index < 0 || index >= list->count()) return false;
    list->setFocus();
    // One key per entry moved over, as a user presses them: a choice taken back (Cancel to
    // the question about typed changes) is not pressed for again.
    const int from = list->currentIndex();
    // From entry 1 to entry 3 this presses Down twice. Each step is a separate key press, so a
    // question the form asks partway can stop the move.
    for (int step = from; step != index; step += from < index ? 1 : -1) {
        QTest::keyClick(list, from < index ? Qt::Key_Down : Qt::Key_Up);
    }
    // No key would change the current entry, so the activation a click on the shown entry gives is
    // emitted directly.
    if (from == index) emit list->activated(index);
    // False when the choice was taken back, for example by Cancel to the question about typed
    // changes.
    return list->currentIndex() == index;
}

void Window::save() {
    QTest::mouseClick(form.Button2, Qt::LeftButton);
}

void Window::type(QLineEdit* box, const QString& text) {
    box->setFocus();
    // Select all, then delete, so the typed text replaces the box's content instead of being
    // inserted into it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    for (QChar c : text) {
        // ASCII characters go through keyClick with their Latin-1 key.
        if (c.unicode() < 0x80) {
            QTest::keyClick(box, c.toLatin1());
        } else {
            // What a keyboard layout or input method hands over for a key with this character.
            QTest::sendKeyEvent(QTest::Press, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

QLineEdit* Window::box(int index) const {
    // The edit box the controls table gives the editor's box, found by its name.
    const std::string_view name = editor::row(editor::boxControl(index)).name;
    // Null when the form has no QLineEdit of that name.
    return form.findChild<QLineEdit*>(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

QList<QLineEdit*> Window::nameBoxes() const {
    QList<QLineEdit*> boxes;
    // Name boxes are the editor's boxes 0 up to kNameBoxCount - 1; counter boxes are mapped
    // through editor::counterBox instead.
    for (int i = 0; i < editor::kNameBoxCount; ++i) boxes << box(i);
    return boxes;
}

QList<QLineEdit*> Window::counterBoxes() const {
    QList<QLineEdit*> boxes;
    for (int i = 0; i < editor::kCounterBoxCount; ++i) boxes << box(editor::counterBox(i));
    return boxes;
}

QStringList Window::shown() const {
    QStringList texts;
    for (const QLineEdit* box : nameBoxes()) texts << box->text();
    for (const QLineEdit* box : counterBoxes()) texts << box->text();
    // The rank list's index closes the list, after names and counters, matching the order
    // sampleShown builds.
    texts << QString::number(form.cmbDMRank->currentIndex());
    return texts;
}

QStringList Window::teamList() const {
    QStringList entries;
    for (int i = 0; i < form.cmbTeam->count(); ++i) entries << form.cmbTeam->itemText(i);
    return entries;
}

}  // namespace wt
