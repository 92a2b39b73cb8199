import { describe, expect, it, vi } from 'vitest';
import { webRtcIpv4s } from './deviceAddresses';

describe('this device’s addresses', () => {
  it('reads the addresses a peer connection reveals, without loopback, zero or repeats', async () => {
    class FakePeer {
      onicecandidate: ((event: { candidate: { candidate: string } | null }) => void) | null = null;
      createDataChannel() {}
      async createOffer() {
        return {};
      }
      async setLocalDescription() {
        for (const text of ['1 udp 192.168.4.7 5000', '2 udp 127.0.0.1 1', '3 udp 0.0.0.0 1', '4 udp 192.168.4.7 5001', '5 udp 10.9.8.7 2'])
          this.onicecandidate?.({ candidate: { candidate: `candidate:${text} typ host` } });
        this.onicecandidate?.({ candidate: null });
      }
      close() {}
    }
    vi.stubGlobal('RTCPeerConnection', FakePeer);
    try {
      expect(await webRtcIpv4s()).toEqual(['192.168.4.7', '10.9.8.7']);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});
