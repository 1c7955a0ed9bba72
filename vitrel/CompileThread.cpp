#include "CompileThread.h"

#include <pthread.h>
#include <signal.h>

#include <new>

namespace vitrel {
namespace {

// The one compile thread and the work handed to it. Made with the first
// compile and kept for the process's life, never destroyed: the thread
// waits in it for the next work until the process ends. Every lock is a
// POSIX one, so that a child of fork() can make them anew.
struct Worker {
  // Held by the caller for a whole compile: one at a time, and none while
  // the process forks.
  pthread_mutex_t caller = PTHREAD_MUTEX_INITIALIZER;
  // Guards the hand-over below.
  pthread_mutex_t handOver = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t workGiven = PTHREAD_COND_INITIALIZER;
  pthread_cond_t workDone = PTHREAD_COND_INITIALIZER;
  const std::function<void()>* work = nullptr;
  bool done = false;
  bool started = false;
};

Worker& TheWorker() {
  static Worker* worker = new Worker;
  return *worker;
}

void* WorkLoop(void* argument) {
  Worker& worker = *static_cast<Worker*>(argument);
  pthread_mutex_lock(&worker.handOver);
  for (;;) {
    while (worker.work == nullptr) {
      pthread_cond_wait(&worker.workGiven, &worker.handOver);
    }
    const std::function<void()>* work = worker.work;
    pthread_mutex_unlock(&worker.handOver);
    (*work)();
    pthread_mutex_lock(&worker.handOver);
    worker.work = nullptr;
    worker.done = true;
    pthread_cond_signal(&worker.workDone);
  }
  return nullptr;
}

// A fork waits for the compile in hand; the child has no compile thread
// (fork copies only the calling thread) and starts its own when it needs
// one.
void BeforeFork() { pthread_mutex_lock(&TheWorker().caller); }
void AfterForkInParent() { pthread_mutex_unlock(&TheWorker().caller); }
void AfterForkInChild() {
  Worker& worker = TheWorker();
  new (&worker) Worker;
}

bool Start(Worker& worker) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    return false;
  }
  bool started = pthread_attr_setstacksize(&attributes, CompileThread::kStackBytes) == 0 &&
                 pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) == 0;
  // A new thread starts with its creator's signal mask: the signals sent
  // to the process are blocked while it is made. Those a fault raises stay
  // open, so that a client's crash handler still hears of one.
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) {
    sigdelset(&blocked, fault);
  }
  pthread_sigmask(SIG_SETMASK, &blocked, &previous);
  pthread_t thread;
  started = started && pthread_create(&thread, &attributes, WorkLoop, &worker) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
  static const bool forkHandlers =
      pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild) == 0;
  (void)forkHandlers;
  return started;
}

}  // namespace

bool CompileThread::Run(const std::function<void()>& work) {
  Worker& worker = TheWorker();
  pthread_mutex_lock(&worker.caller);
  if (!worker.started) {
    worker.started = Start(worker);
  }
  if (worker.started) {
    pthread_mutex_lock(&worker.handOver);
    worker.work = &work;
    worker.done = false;
    pthread_cond_signal(&worker.workGiven);
    while (!worker.done) {
      pthread_cond_wait(&worker.workDone, &worker.handOver);
    }
    pthread_mutex_unlock(&worker.handOver);
  }
  const bool ran = worker.started;
  pthread_mutex_unlock(&worker.caller);
  return ran;
}

}  // namespace vitrel
