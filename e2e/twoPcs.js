// Two "PCs" for LAN tests: two network namespaces joined by a veth pair
// (10.231.7.1/24 and 10.231.7.2/24), with the routes for discovery's
// multicast and broadcast on that link. Each namespace also has a link of
// its own to the test's namespace (172.31.77.0/30 and 172.31.77.4/30) over
// which the test reaches the WebDriver running there. Nothing but these
// addresses, and loopback inside each namespace, is ever addressed. Needs
// root and iproute2; run inside scripts/in-netns.sh.
import { execFileSync } from 'node:child_process';

const ip = (...args) => execFileSync('ip', args, { stdio: ['ignore', 'ignore', 'pipe'] });

export const LAN_ADDRESSES = { host: '10.231.7.1', guest: '10.231.7.2' };

// Why the namespaces cannot be made here, or null when they can.
export function twoPcsUnavailable() {
  if (process.getuid?.() !== 0) return 'making network namespaces needs root';
  try {
    execFileSync('ip', ['-V'], { stdio: 'ignore' });
  } catch {
    return "iproute2's ip command is not installed";
  }
  return null;
}

// The describe option of a suite that needs the two PCs: skipped where they
// cannot be made, except under the test command (run as root, it sets
// BRENNIX_REQUIRE_NAMESPACES), where the suite runs and its first step fails
// with the reason (see requireTwoPcs).
export function twoPcsSkip() {
  return (!process.env.BRENNIX_REQUIRE_NAMESPACES && twoPcsUnavailable()) || false;
}

// Fails with the reason the two PCs cannot be made here.
export function requireTwoPcs() {
  const unavailable = twoPcsUnavailable();
  if (unavailable) throw new Error(`the two PCs cannot be made here: ${unavailable}`);
}

export function makeTwoPcs() {
  const tag = `brx${process.pid}`;
  const pcs = {
    host: { netns: `${tag}a`, lan: LAN_ADDRESSES.host, driverHost: '172.31.77.2', outer: '172.31.77.1', link: `${tag}ha`, outerLink: `${tag}ho` },
    guest: { netns: `${tag}b`, lan: LAN_ADDRESSES.guest, driverHost: '172.31.77.6', outer: '172.31.77.5', link: `${tag}gb`, outerLink: `${tag}go` },
  };
  // A namespace outlives its deletion while a process still runs in it (a
  // web process the program left behind), and with it the outer end of its
  // control link, whose address the next suite's link would then share: end
  // what still runs there and take the outer links away by name.
  const remove = () => {
    for (const pc of Object.values(pcs)) {
      try {
        const pids = execFileSync('ip', ['netns', 'pids', pc.netns], { stdio: ['ignore', 'pipe', 'ignore'] }).toString().split(/\s+/).filter(Boolean);
        for (const pid of pids) {
          try {
            process.kill(Number(pid), 'SIGKILL');
          } catch {
            // Gone already.
          }
        }
      } catch {
        // No such namespace.
      }
      for (const args of [['link', 'delete', pc.outerLink], ['netns', 'delete', pc.netns]]) {
        try {
          ip(...args);
        } catch {
          // Not made, or gone already.
        }
      }
    }
  };
  try {
    for (const pc of Object.values(pcs)) {
      ip('netns', 'add', pc.netns);
      ip('-n', pc.netns, 'link', 'set', 'lo', 'up');
    }
    ip('link', 'add', 'brxlan0', 'netns', pcs.host.netns, 'type', 'veth', 'peer', 'name', 'brxlan0', 'netns', pcs.guest.netns);
    for (const pc of Object.values(pcs)) {
      ip('-n', pc.netns, 'addr', 'add', `${pc.lan}/24`, 'dev', 'brxlan0');
      ip('-n', pc.netns, 'link', 'set', 'brxlan0', 'up');
      // The namespaces have no default route: discovery's datagrams take the pair.
      ip('-n', pc.netns, 'route', 'add', '224.0.0.0/4', 'dev', 'brxlan0');
      ip('-n', pc.netns, 'route', 'add', '255.255.255.255/32', 'dev', 'brxlan0');
      ip('link', 'add', pc.outerLink, 'type', 'veth', 'peer', 'name', 'brxctl0', 'netns', pc.netns);
      ip('addr', 'add', `${pc.outer}/30`, 'dev', pc.outerLink);
      ip('link', 'set', pc.outerLink, 'up');
      ip('-n', pc.netns, 'addr', 'add', `${pc.driverHost}/30`, 'dev', 'brxctl0');
      ip('-n', pc.netns, 'link', 'set', 'brxctl0', 'up');
    }
  } catch (failure) {
    remove();
    throw new Error(`could not make the two namespaces: ${failure.stderr?.toString() || failure.message}`);
  }
  return { ...pcs, remove };
}
