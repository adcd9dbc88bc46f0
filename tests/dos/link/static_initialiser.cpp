// Not part of any program: a dynamic initialiser, which DOCVIEW.EXE's
// start-up code would never run, so the link must refuse it.
extern "C" [[noreturn]] void DosMain();

namespace {

int Answer() {
  static int calls = 0;
  return ++calls;
}

int answer = Answer();

}  // namespace

[[gnu::used]] void DosMain() {
  for (;;) {
    ++answer;
  }
}
