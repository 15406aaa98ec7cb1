/*
 * Opens files by path so that only a regular file gets through, then reads them with a read loop
 * that retries interrupted calls and turns the bytes into decoded fields or one byte array.
 * openRegularFile is the shared gate: readRoundFile and readWholeFile both call it and then hand
 * the descriptor to a FileDescriptor, so every return path closes it. readRoundFile passes a pull
 * function, optionally wrapped, to readFields and maps each failure status to a message. readRound
 * calls readRoundFile for the question file and then the answer file, and pairs their fields into
 * a Round.
 */
#include "rounds/roundfile.h"

#include "rounds/roundmessages.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rounds {

namespace {

// Closes the descriptor however the reading ends.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        // A negative descriptor means nothing was opened, so there is nothing to close.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Outcome<int> openRegularFile(const QString &path)
{
    // The C library would silently cut the name at the NUL and open another file.
    if (path.contains(QChar(0)))
        return Outcome<int>::failure(message::invalidName());

    const QByteArray nativePath = QFile::encodeName(path);
    int fd = -1;
    // An open interrupted by a signal is retried; any other failure keeps its errno for the
    // message.
    do {
        // O_NONBLOCK: a FIFO must not keep the window waiting for a writer.
        fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Outcome<int>::failure(message::openFailed(errno, path));

    // Checked on the open descriptor, so a symbolic link swapped in between
    // cannot slip a device past the check.
    struct stat info
    {
    };
    QString problem;
    // The fstat failure, a folder and any non-regular file all share the one closing path below.
    if (::fstat(fd, &info) != 0)
        problem = message::openFailed(errno, path);
    else if (S_ISDIR(info.st_mode))
        problem = message::isFolder(path);
    else if (!S_ISREG(info.st_mode))
        problem = message::notRegular(path);
    // No FileDescriptor holds fd yet, so it is closed by hand; on success the caller owns it.
    if (!problem.isEmpty()) {
        ::close(fd);
        return Outcome<int>::failure(problem);
    }
    return fd;
}

namespace {

long long readSome(int fd, char *buf, long long max)
{
    for (;;) {
        // Returns the count read, 0 at end of file, or -1 with errno set. On an empty FIFO opened
        // non-blocking, the EAGAIN error comes back as -1 rather than a wait.
        const ssize_t got = ::read(fd, buf, size_t(max));
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

QString questionFileName(const QString &roundName)
{
    // For example, "round1" gives "round1.txt".
    return roundName + QStringLiteral(".txt");
}

QString answerFileName(const QString &roundName)
{
    return roundName + QStringLiteral("o.txt");
}

FileRead readRoundFile(const QString &path, int maxFields, const PullWrapper &wrapPull)
{
    FileRead result;
    const Outcome<int> opened = openRegularFile(path);
    if (!opened) {
        result.error = opened.error;
        return result;
    }
    const int fd = *opened.value;
    // From here on, every return, including each error case of the switch, closes the descriptor.
    const FileDescriptor file(fd);

    // The lambda captures the bare fd, so pull must not be used after file goes out of scope.
    PullBytes pull = [fd](char *buf, long long max) { return readSome(fd, buf, max); };
    if (wrapPull)
        pull = wrapPull(std::move(pull));

    const ReadOutcome outcome = readFields(pull, maxFields);
    switch (outcome.status) {
    case ReadOutcome::Status::Ok:
        break;
    case ReadOutcome::Status::TooFewFields:
        // The message carries both the count wanted and the count found.
        result.error = message::tooFewFields(path, maxFields, int(outcome.fields.size()));
        return result;
    case ReadOutcome::Status::FieldTooLong:
        result.error = message::fieldTooLong(path, outcome.failedField);
        return result;
    case ReadOutcome::Status::ReadError:
        result.error = message::readFailed(path);
        return result;
    }

    FileFields fields;
    fields.encoding = outcome.encoding;
    fields.texts.reserve(outcome.fields.size());
    // The three vectors grow together and keep one entry per field. Every text is decoded with the
    // single encoding readFields found for the whole file.
    for (const RawField &raw : outcome.fields) {
        fields.texts.push_back(decodeField(raw.bytes, outcome.encoding));
        fields.quoted.push_back(raw.quoted);
        fields.lines.push_back(raw.line);
    }
    result.value = std::move(fields);
    return result;
}

WholeFile readWholeFile(const QString &path, qint64 maxBytes)
{
    const Outcome<int> opened = openRegularFile(path);
    if (!opened)
        return WholeFile::failure(opened.error);
    const int fd = *opened.value;
    const FileDescriptor file(fd);

    QByteArray bytes;
    // Read in 64 KiB pulls, which is why the limit check below can only stop one pull past
    // maxBytes.
    char buffer[64 * 1024];
    for (;;) {
        const long long got = readSome(fd, buffer, sizeof buffer);
        // A read error discards whatever was already read.
        if (got < 0)
            return WholeFile::failure(message::readFailed(path));
        if (got == 0)
            break;
        // Stops one pull past the limit, whatever the file claims its size is.
        if (bytes.size() + got > maxBytes)
            return WholeFile::failure(message::fileTooLarge(path, maxBytes));
        bytes.append(buffer, qsizetype(got));
    }
    return WholeFile(std::move(bytes));
}

RoundRead readRound(const QString &roundName)
{
    RoundRead result;
    // Rejected once here, before both file names are built by appending to it.
    if (roundName.contains(QChar(0))) {
        result.error = message::invalidName();
        return result;
    }

    // One file at a time: the question file is closed before the answer
    // file is opened.
    const FileRead questions = readRoundFile(questionFileName(roundName));
    if (!questions.value) {
        result.error = questions.error;
        return result;
    }
    const FileRead answers = readRoundFile(answerFileName(roundName));
    if (!answers.value) {
        result.error = answers.error;
        return result;
    }

    Round round;
    // Indexing up to kFieldCount relies on an Ok read having that many fields, since fewer come
    // back as TooFewFields.
    for (int k = 0; k < kFieldCount; ++k) {
        // Questions go through questionValue together with their quoted flag; answers stay plain
        // text.
        round.questions[k] = questionValue(questions.value->texts[k], questions.value->quoted[k]);
        round.answers[k] = answers.value->texts[k];
    }
    result.value = std::move(round);
    return result;
}

} // namespace rounds
