// The batch runtime under a series and an event search: a run's work cut
// into slices, made by worker threads (or by this one alone) and written by
// this thread in slice order, between an opening and a closing.
//
// A result that lasts (a period: from one moment to a later one) belongs to
// the slice that holds its start, however far its end lies: that slice's
// maker follows it past the slice's end and gives it whole, and the slices
// it runs into leave it out. A start on the border between two slices is
// the later slice's (the event search's SliceSpan, events/SliceSpan.h). So
// each such result is written once, in the order of the starts, whatever the
// number of threads.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace qsez {

// Chunks handed out in order to the workers and taken back in order by the
// writer. A chunk is handed out only while fewer than the number of slots
// are waiting to be written, and its slot's result, with its memory, is
// reused: Result is what a worker makes of one chunk.
template <typename Result>
class OrderedChunks {
public:
    OrderedChunks(std::int64_t count, std::size_t slots) : count_(count), slots_(slots) {}

    struct Claim {
        std::int64_t chunk;
        Result* result;
    };

    // Worker: the next chunk to make, or nothing when all are handed out or
    // the run has stopped.
    std::optional<Claim> Next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return stopped_ || next_ >= count_ || next_ < written_ + static_cast<std::int64_t>(slots_.size());
        });
        if (stopped_ || next_ >= count_) return std::nullopt;
        const std::int64_t chunk = next_++;
        return Claim{chunk, &SlotOf(chunk).result};
    }

    void Done(std::int64_t chunk)
    {
        {
            const std::lock_guard lock(mutex_);
            SlotOf(chunk).ready = true;
        }
        changed_.notify_all();
    }

    // Writer: the chunk once it is made, or nullptr when the run stopped.
    Result* WaitFor(std::int64_t chunk)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || SlotOf(chunk).ready; });
        return stopped_ ? nullptr : &SlotOf(chunk).result;
    }

    void Written(std::int64_t chunk)
    {
        {
            const std::lock_guard lock(mutex_);
            SlotOf(chunk).ready = false;
            ++written_;
        }
        changed_.notify_all();
    }

    // Ends the run early; the first reason given is kept.
    void Stop(const std::string& reason)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!stopped_) failure_ = reason;
            stopped_ = true;
        }
        changed_.notify_all();
    }

    std::string Failure()
    {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    struct Slot {
        Result result;
        bool ready = false;
    };

    Slot& SlotOf(std::int64_t chunk) { return slots_[static_cast<std::size_t>(chunk) % slots_.size()]; }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::int64_t count_;
    std::vector<Slot> slots_;
    std::int64_t next_ = 0;
    std::int64_t written_ = 0;
    bool stopped_ = false;
    std::string failure_;
};

// The number of processors this process may run on, at least 1.
int AvailableCores();

struct RunOutcome {
    bool complete = false;
    std::string failure;  // why the run stopped, when it did
};

// What a run writes, all on the thread that runs it. Each returns an empty
// text when it wrote what it had, else why not, which stops the run.
template <typename Result>
class OrderedWriter {
public:
    virtual ~OrderedWriter() = default;
    // Before the first slice: CSV's header row, a calendar's opening.
    virtual std::string Opening() { return {}; }
    // Each slice's result, in slice order. May empty it for reuse.
    virtual std::string Write(Result& result) = 0;
    // After the last slice, once every slice was written.
    virtual std::string Closing() { return {}; }
};

// Makes the chunks 0 to count - 1 on this thread with `maker`
// (maker.Make(chunk, result), which may throw) and hands each in turn to
// `write`, which returns an empty text when it wrote the result, else why
// not. Returns why the run stopped: `stopped` followed by what a maker threw,
// or what write said; empty when every chunk was written.
template <typename Result, typename Maker, typename Write>
std::string MakeHereInOrder(std::int64_t count, Maker& maker, const Write& write, const std::string& stopped)
{
    Result result;
    for (std::int64_t chunk = 0; chunk < count; ++chunk) {
        try {
            maker.Make(chunk, result);
        } catch (const std::exception& failure) {
            return stopped + failure.what();
        }
        std::string failure = write(result);
        if (!failure.empty()) return failure;
    }
    return {};
}

// The same on `threads` worker threads, each making chunks with the maker
// that makeMaker() gives it on that thread (so a maker may hold what one
// thread alone may use), while this thread writes them in chunk order.
template <typename Result, typename MakeMaker, typename Write>
std::string MakeInOrder(std::int64_t count, int threads, const MakeMaker& makeMaker, const Write& write,
                        const std::string& stopped)
{
    // Two chunks per thread in flight keep every thread busy while the
    // writer works on the oldest.
    OrderedChunks<Result> chunks(count, static_cast<std::size_t>(2 * threads + 1));
    const auto work = [&] {
        try {
            auto maker = makeMaker();
            while (const auto claim = chunks.Next()) {
                maker->Make(claim->chunk, *claim->result);
                chunks.Done(claim->chunk);
            }
        } catch (const std::exception& failure) {
            chunks.Stop(stopped + failure.what());
        }
    };

    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    std::string startFailure;
    for (int i = 0; i < threads; ++i) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& failure) {
            // Fewer threads only make the run slower; none stops it.
            startFailure = std::string("cannot start a thread: ") + failure.what();
            break;
        }
    }
    if (workers.empty()) return startFailure;

    for (std::int64_t chunk = 0; chunk < count; ++chunk) {
        Result* result = chunks.WaitFor(chunk);
        if (result == nullptr) break;
        const std::string failure = write(*result);
        chunks.Written(chunk);
        if (!failure.empty()) {
            chunks.Stop(failure);
            break;
        }
    }
    for (std::thread& worker : workers) worker.join();
    return chunks.Failure();
}

// Runs `slices` slices: each made by a maker (maker.Make(slice, result),
// which may throw) and handed to writer.Write in slice order. `here` is a
// maker made on this thread. One thread (threads asked is 1, or there is one
// slice) makes and writes the slices in turn with `here`: no thread to start,
// no second library state. More threads, at most one per slice, each get a
// maker of their own from makeMaker(), called on that thread, so a maker may
// hold what one thread alone may use; `here` is gone before they start. A
// maker's failure stops the run with `stopped` followed by what it threw.
template <typename Result, typename Maker>
RunOutcome RunInOrder(std::int64_t slices, int threads, std::unique_ptr<Maker> here,
                      const std::function<std::unique_ptr<Maker>()>& makeMaker, OrderedWriter<Result>& writer,
                      const std::string& stopped)
{
    threads = static_cast<int>(std::min<std::int64_t>(std::max(threads, 1), slices));
    if (threads != 1) here.reset();
    std::string failure = writer.Opening();
    const auto write = [&writer](Result& result) { return writer.Write(result); };
    if (failure.empty())
        failure = here ? MakeHereInOrder<Result>(slices, *here, write, stopped)
                       : MakeInOrder<Result>(slices, threads, makeMaker, write, stopped);
    if (failure.empty()) failure = writer.Closing();
    if (!failure.empty()) return {false, failure};
    return {true, {}};
}

}  // namespace qsez
