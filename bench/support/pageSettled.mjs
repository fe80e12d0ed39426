// In the page: resolves once ten frames in a row came within 25 ms (the page
// has finished what it does after showing something), or after `maxFrames`.
// It runs inside the page, so it uses nothing from this module.
export function settled(maxFrames = 600) {
  return new Promise((done) => {
    let quiet = 0;
    let seen = 0;
    let last = performance.now();
    const tick = (now) => {
      quiet = now - last < 25 ? quiet + 1 : 0;
      last = now;
      seen += 1;
      if (quiet >= 10 || seen >= maxFrames) done(null);
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}
