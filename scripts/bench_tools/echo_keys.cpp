// The floor for handling a key: a program that takes the terminal raw, waits for each key
// and echoes it. What it costs per key is what the terminal and the kernel cost any program.
//
//   echo_keys   (prints "ready", then echoes keys until ESC)
#include <poll.h>
#include <termios.h>
#include <unistd.h>

int main() {
  termios t{};
  tcgetattr(0, &t);
  const termios saved = t;
  cfmakeraw(&t);
  tcsetattr(0, TCSANOW, &t);
  if (write(1, "ready\r\n", 7) < 0) return 1;
  char buf[64];
  for (;;) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, -1) < 0) break;
    const ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0 || buf[0] == 27) break;
    if (write(1, buf, static_cast<size_t>(n)) < 0) break;
  }
  tcsetattr(0, TCSANOW, &saved);
  return 0;
}
