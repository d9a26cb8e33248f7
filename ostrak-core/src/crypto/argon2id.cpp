// Argon2id on libgcrypt, whose derivation hands each lane's segment to a job runner of ours.
// The runner keeps one helper thread for the whole derivation and runs the last lane on the
// calling thread, so the 4 × passes rounds of segments cost a wake-up each rather than a
// thread start each, as they would with the reference library's own threads.
#include "crypto/argon2id.hpp"

#include <argon2.h>
#include <gcrypt.h>

#include <atomic>
#include <deque>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace ostrak::crypto {
namespace {

// The library must be initialised once per process. Where the application (or another
// library in it) has done so already, its choices stand.
void initialise_library() {
  static const bool initialised = [] {
    gcry_check_version(nullptr);
    if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);  // Argon2 needs no locked memory
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    return true;
  }();
  (void)initialised;
}

struct Job {
  gcry_kdf_job_fn_t run = nullptr;
  void* data = nullptr;
};

// The segments of one round: all but the last go to helper threads, the last runs here.
class LaneRunner {
 public:
  explicit LaneRunner(std::uint32_t lanes) {
    for (std::uint32_t i = 1; i < lanes; ++i) helpers_.emplace_back();
    local_.reserve(1);  // so that dispatch, called from C, never allocates
  }

  gcry_kdf_thread_ops_t ops() { return {this, &LaneRunner::dispatch, &LaneRunner::wait_all}; }

 private:
  class Helper {
   public:
    Helper() : thread_([this] { serve(); }) {}
    ~Helper() {
      wait();       // a job still running would otherwise miss the end
      post(Job{});  // an empty job ends the thread
      thread_.join();
    }

    void post(Job job) {
      job_ = job;
      state_.store(kBusy, std::memory_order_release);
      state_.notify_one();
    }

    void wait() {
      for (int state; (state = state_.load(std::memory_order_acquire)) != kIdle;) {
        state_.wait(state, std::memory_order_acquire);
      }
    }

   private:
    static constexpr int kIdle = 0;
    static constexpr int kBusy = 1;

    void serve() {
      for (;;) {
        state_.wait(kIdle, std::memory_order_acquire);
        if (job_.run == nullptr) return;
        job_.run(job_.data);
        state_.store(kIdle, std::memory_order_release);
        state_.notify_one();
      }
    }

    Job job_;
    std::atomic<int> state_{kIdle};
    std::thread thread_;
  };

  // Called from within libgcrypt: nothing may be thrown through it.
  static int dispatch(void* context, gcry_kdf_job_fn_t run, void* data) noexcept {
    auto& self = *static_cast<LaneRunner*>(context);
    if (self.posted_ < self.helpers_.size()) {
      self.helpers_[self.posted_++].post(Job{run, data});
    } else {
      self.local_.push_back(Job{run, data});
    }
    return 0;
  }

  static int wait_all(void* context) noexcept {
    auto& self = *static_cast<LaneRunner*>(context);
    for (const Job& job : self.local_) job.run(job.data);
    self.local_.clear();
    for (std::size_t i = 0; i < self.posted_; ++i) self.helpers_[i].wait();
    self.posted_ = 0;
    return 0;
  }

  std::deque<Helper> helpers_;  // never moved: each thread holds its helper's address
  std::size_t posted_ = 0;
  std::vector<Job> local_;
};

// libgcrypt refuses an empty passphrase, which Argon2 allows: that one case goes to the
// reference library, with the same parameters and so the same result.
bool reference_argon2id(ByteView salt, const Argon2Cost& cost, LaneThreads threads,
                        std::span<std::uint8_t> tag) {
  static constexpr std::uint8_t kNoPassword = 0;
  argon2_context context{};
  context.out = tag.data();
  context.outlen = static_cast<std::uint32_t>(tag.size());
  context.pwd = const_cast<std::uint8_t*>(&kNoPassword);  // read only; nothing is wiped
  context.salt = const_cast<std::uint8_t*>(salt.data());
  context.saltlen = static_cast<std::uint32_t>(salt.size());
  context.t_cost = cost.passes;
  context.m_cost = cost.memory_kib;
  context.lanes = cost.lanes;
  context.threads = threads == LaneThreads::OnePerLane ? cost.lanes : 1;
  context.version = ARGON2_VERSION_13;
  return argon2_ctx(&context, Argon2_id) == ARGON2_OK;
}

}  // namespace

bool argon2id(ByteView password, ByteView salt, const Argon2Cost& cost, LaneThreads threads,
              std::span<std::uint8_t> tag) {
  if (password.empty()) return reference_argon2id(salt, cost, threads, tag);
  initialise_library();
  const unsigned long parameters[4] = {tag.size(), cost.passes, cost.memory_kib, cost.lanes};
  gcry_kdf_hd_t opened = nullptr;
  if (gcry_kdf_open(&opened, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, parameters, 4, password.data(),
                    password.size(), salt.data(), salt.size(), nullptr, 0, nullptr, 0) != 0) {
    return false;
  }
  // Closed on every path, an exception from starting the helper threads included.
  const std::unique_ptr<std::remove_pointer_t<gcry_kdf_hd_t>, decltype(&gcry_kdf_close)> handle(
      opened, gcry_kdf_close);
  gcry_error_t computed = 0;
  try {
    if (threads == LaneThreads::OnePerLane && cost.lanes > 1) {
      LaneRunner runner(cost.lanes);
      const gcry_kdf_thread_ops_t ops = runner.ops();
      computed = gcry_kdf_compute(handle.get(), &ops);
    } else {
      computed = gcry_kdf_compute(handle.get(), nullptr);
    }
  } catch (const std::system_error&) {  // no thread to be had: the lanes take turns instead
    computed = gcry_kdf_compute(handle.get(), nullptr);
  }
  return computed == 0 && gcry_kdf_final(handle.get(), tag.size(), tag.data()) == 0;
}

}  // namespace ostrak::crypto
