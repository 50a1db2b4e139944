#pragma once
// Script random numbers, drawn from the C runtime's rand(). The engine never
// seeds the generator: a host or script that wants a repeatable sequence
// calls srand itself. Each call draws one fresh r in [0, 32767]; on runtimes
// whose RAND_MAX is larger, r is the top 15 bits of rand().

namespace Vexa {

// The fresh r behind every function below.
int RandomDraw();

// r / 32767: [0, 1].
float Random01();
// r / 32767 - 0.5: [-0.5, 0.5].
float Random55();
// 2r / 32767 - 1: [-1, 1].
float Random11();
// r mod n: [0, n). For n <= 0 there is no such range: returns 0 without
// drawing.
int Random0x(int n);
// r - 16383.5 truncated toward zero: [-16383, 16383], with 0 twice as likely
// as any other value (r = 16383 and r = 16384).
int RandomSign();

}  // namespace Vexa
