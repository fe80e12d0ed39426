import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../platform/testing/fakeBridge';
import {
  downloadInstaller,
  MAX_INSTALLER_BYTES,
  STALL_MIN_BYTES,
  STALL_WINDOW_MS,
  type DownloadProgress,
} from './installerDownload';
import { installerFileName } from './installerFileName';

describe('installerFileName', () => {
  it.each([
    ['https://host.test/files/Setup%201.2.exe', 'Setup 1.2.exe'],
    ['https://host.test/files/Setup 1.2.exe', 'Setup 1.2.exe'],
    ['https://host.test/files/', 'vorq-setup'],
    ['https://host.test/download?name=setup.exe#x.exe', 'download'],
    ['https://host.test/files/bad%E0%A4%A', 'vorq-setup'],
    ['https://host.test/files/%FF.exe', 'vorq-setup'],
    ['https://host.test/files/a%2F..', 'vorq-setup'],
    ['https://host.test/files/a%2Fsetup.exe', 'setup.exe'],
    ['https://host.test/files/a%5Cb%5Csetup.msi', 'setup.msi'],
    ['https://host.test/files/a%5C', 'vorq-setup'],
    ['https://host.test/files/.bashrc', 'vorq-setup'],
    ['https://host.test/files/%2E%2E', 'vorq-setup'],
    ['https://host.test/files/set%0Aup.exe', 'vorq-setup'],
    ['https://host.test/files/set%C2%85up.exe', 'vorq-setup'],
    ['https://host.test/files/a+b.exe', 'a+b.exe'],
    ['files/setup.exe', 'vorq-setup'],
    ['', 'vorq-setup'],
  ])('%j gives %j', (url, name) => {
    expect(installerFileName(url)).toBe(name);
  });
});

/** A response whose body arrives in the given chunks. */
function chunkedResponse(chunks: number[], init: ResponseInit = {}) {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const size of chunks) controller.enqueue(new Uint8Array(size));
      controller.close();
    },
  });
  return new Response(body, init);
}

describe('downloadInstaller in a browser', () => {
  let saved: { name: string; size: number }[];
  let records: DownloadProgress[];
  const track = (record: DownloadProgress) => records.push(record);
  const triples = () => records.map(({ loaded, total, percent }) => [loaded, total, percent]);

  beforeEach(() => {
    saved = [];
    records = [];
    let lastBlob: Blob | null = null;
    vi.stubGlobal('URL', Object.assign(URL, {
      createObjectURL: (blob: Blob) => {
        lastBlob = blob;
        return 'blob:installer';
      },
      revokeObjectURL: () => {},
    }));
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      saved.push({ name: this.download, size: lastBlob!.size });
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it.each<[string, number[], Record<string, string>, number[][]]>([
    ['sized, in chunks', [1, 2, 5], { 'Content-Length': '8' }, [[0, 0, 0], [1, 8, 13], [3, 8, 38], [8, 8, 100], [8, 8, 100]]],
    ['199 of 200 rounds up', [199, 1], { 'Content-Length': '200' }, [[0, 0, 0], [199, 200, 100], [200, 200, 100], [200, 200, 100]]],
    ['without a size', [3, 4], {}, [[0, 0, 0], [3, 0, 0], [7, 0, 0], [7, 7, 100]]],
    ['more bytes than announced', [4, 4], { 'Content-Length': '5' }, [[0, 0, 0], [4, 5, 80], [8, 5, 100], [8, 8, 100]]],
    ['an empty body', [], {}, [[0, 0, 0], [0, 0, 100]]],
  ])('%s', async (_, chunks, headers, expected) => {
    vi.stubGlobal('fetch', vi.fn(async () => chunkedResponse(chunks, { headers })));
    await expect(downloadInstaller('http://127.0.0.1:1/files/Setup%201.2.exe', track)).resolves.toBeNull();
    expect(triples()).toEqual(expected);
    expect(saved).toEqual([{ name: 'Setup 1.2.exe', size: chunks.reduce((a, b) => a + b, 0) }]);
  });

  it('names the file after the requested URL, not a redirect target', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => Object.defineProperty(chunkedResponse([2]), 'url', { value: 'http://127.0.0.1:1/cdn/other.bin' })));
    await downloadInstaller('http://127.0.0.1:1/files/vorq.AppImage');
    expect(saved.map((file) => file.name)).toEqual(['vorq.AppImage']);
  });

  it('fails a status outside 2xx with its code, having reported only the zeros', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => new Response('missing', { status: 404 })));
    await expect(downloadInstaller('http://127.0.0.1:1/files/a.exe', track)).rejects.toThrow('Download failed (404)');
    expect(triples()).toEqual([[0, 0, 0]]);
    expect(saved).toEqual([]);
  });

  it('opens the URL outside the page when the answer has no body', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    vi.stubGlobal('fetch', vi.fn(async () => new Response(null, { status: 204 })));
    await expect(downloadInstaller('http://127.0.0.1:1/files/a.exe', track)).resolves.toBeNull();
    expect(open).toHaveBeenCalledWith('http://127.0.0.1:1/files/a.exe', '_blank', 'noopener,noreferrer');
    expect(triples()).toEqual([[0, 0, 0]]);
  });

  it('passes a failed read on and saves nothing', async () => {
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(new Uint8Array(3));
        controller.error(new TypeError('network error'));
      },
    });
    vi.stubGlobal('fetch', vi.fn(async () => new Response(body)));
    await expect(downloadInstaller('http://127.0.0.1:1/files/a.exe')).rejects.toThrow('network error');
    expect(saved).toEqual([]);
  });

  describe('a file over the cap', () => {
    const MIB = 1024 * 1024;
    /** Chunks of `chunk` bytes (one buffer, sent again and again) with a last one of `tail` bytes. */
    function endless(chunk: number, count: number, tail: number, headers: Record<string, string> = {}) {
      return vi.fn(async (_url: string, init: RequestInit) => {
        const piece = new Uint8Array(chunk);
        let sent = 0;
        const body = new ReadableStream<Uint8Array>({
          pull(controller) {
            if (init.signal!.aborted) return;
            if (sent++ < count) controller.enqueue(piece);
            else if (sent === count + 1) controller.enqueue(new Uint8Array(tail));
            else controller.close();
          },
        });
        return new Response(body, { headers });
      });
    }

    it.each<[string, ReturnType<typeof endless>, number]>([
      ['one byte past 512 MiB', endless(64 * MIB, 8, 1), 512 * MIB],
      ['announced past it', endless(1, 1, 0, { 'Content-Length': String(MAX_INSTALLER_BYTES + 1) }), 0],
    ])('%s: stops the transfer and saves nothing', async (_, fetchMock, lastLoaded) => {
      vi.stubGlobal('fetch', fetchMock);
      await expect(downloadInstaller('http://127.0.0.1:1/files/a.exe', track)).rejects.toThrow(
        new Error('Download failed: the file is larger than 512 MiB'),
      );
      expect((fetchMock.mock.calls[0]![1] as RequestInit).signal!.aborted).toBe(true);
      expect(records.at(-1)!.loaded).toBe(lastLoaded);
      expect(saved).toEqual([]);
    });
  });

  it('rejects a blank URL before anything happens', async () => {
    const fetchSpy = vi.fn();
    vi.stubGlobal('fetch', fetchSpy);
    await expect(downloadInstaller('   ', track)).rejects.toThrow('No download URL');
    expect(fetchSpy).not.toHaveBeenCalled();
    expect(records).toEqual([]);
  });

  describe('a stalled transfer', () => {
    /** A body that sends `bytes` bytes, then nothing until the request is aborted. */
    function trickle(bytes: number) {
      return vi.fn(async (_url: string, init: RequestInit) => {
        const body = new ReadableStream<Uint8Array>({
          start(controller) {
            if (bytes > 0) controller.enqueue(new Uint8Array(bytes));
            init.signal!.addEventListener('abort', () => controller.error(init.signal!.reason));
          },
        });
        return new Response(body);
      });
    }

    it.each([
      ['after a few bytes', 10],
      ['before any byte', 0],
    ])('fails %s once a whole window has passed', async (_, bytes) => {
      vi.useFakeTimers();
      vi.stubGlobal('fetch', trickle(bytes));
      const result = downloadInstaller('http://127.0.0.1:1/files/a.exe').catch((error: Error) => error);
      await vi.advanceTimersByTimeAsync(STALL_WINDOW_MS - 1);
      await vi.advanceTimersByTimeAsync(1);
      const failure = await result;
      expect(failure).toBeInstanceOf(Error);
      expect((failure as Error).message).toBe('Download failed: the transfer stalled: less than 1 KiB arrived in 30 seconds');
      expect(saved).toEqual([]);
    });

    it('keeps going while at least 1 KiB arrives in each window', async () => {
      vi.useFakeTimers();
      let push: (size: number) => void = () => {};
      let finish: () => void = () => {};
      vi.stubGlobal('fetch', vi.fn(async () => new Response(new ReadableStream<Uint8Array>({
        start(controller) {
          push = (size) => controller.enqueue(new Uint8Array(size));
          finish = () => controller.close();
        },
      }))));
      const result = downloadInstaller('http://127.0.0.1:1/files/a.exe');
      for (let window = 0; window < 3; window++) {
        await vi.advanceTimersByTimeAsync(STALL_WINDOW_MS - 1000);
        push(STALL_MIN_BYTES);
      }
      await vi.advanceTimersByTimeAsync(1);
      finish();
      await expect(result).resolves.toBeNull();
      expect(saved).toEqual([{ name: 'a.exe', size: 3 * STALL_MIN_BYTES }]);
    });
  });
});

describe('downloadInstaller on the desktop', () => {
  afterEach(() => {
    delete window.__VORQ_INTERNALS__;
  });

  function desktop(answerDownload: (args: Record<string, any>) => unknown, downloads: unknown = '/home/m/Downloads') {
    return installFakeBridge(async ({ cmd, args }) => {
      if (cmd === 'plugin:path|resolve_directory') {
        if (downloads instanceof Error) throw downloads.message;
        return downloads;
      }
      if (cmd === 'plugin:path|join') return args.paths.join('/');
      if (cmd === 'download_release') return answerDownload(args);
      throw `unexpected ${cmd}`;
    });
  }

  it('has the back end write into Downloads and relays its progress, answering the path', async () => {
    const records: DownloadProgress[] = [];
    const { calls } = desktop((args) => {
      const deliver = window.__VORQ_INTERNALS__!.channels.get(args.onProgress.__channel)!;
      deliver({ loaded: 0, total: 0, percent: 0 });
      deliver({ loaded: 10, total: 10, percent: 95, extra: 'dropped' });
      deliver({ loaded: 10, total: 10, percent: 100 });
      return 10;
    });
    const saved = await downloadInstaller('http://127.0.0.1:1/files/Setup%201.2.exe', (record) => records.push(record));
    expect(saved).toBe('/home/m/Downloads/Setup 1.2.exe');
    const command = calls.find((call) => call.cmd === 'download_release')!;
    expect(command.args).toEqual({
      url: 'http://127.0.0.1:1/files/Setup%201.2.exe',
      destPath: '/home/m/Downloads/Setup 1.2.exe',
      onProgress: { __channel: expect.any(Number) },
    });
    expect(records).toEqual([
      { loaded: 0, total: 0, percent: 0 },
      { loaded: 10, total: 10, percent: 95 },
      { loaded: 10, total: 10, percent: 100 },
    ]);
  });

  it.each([
    ['Download failed (404 Not Found)', 'Download failed (404 Not Found)'],
    ['Download failed: error sending request for url (http://x/)', 'Download failed: error sending request for url (http://x/)'],
    ['Save error: Permission denied (os error 13)', 'Could not download from update server. Save error: Permission denied (os error 13)'],
    ['', 'Could not download from update server. '],
  ])('words the back end failure %j', async (failure, message) => {
    desktop(() => {
      throw failure;
    });
    await expect(downloadInstaller('http://127.0.0.1:1/files/a.exe')).rejects.toThrow(new Error(message));
  });

  it('does not start the download without a Downloads folder', async () => {
    const { calls } = desktop(() => 1, new Error('no Downloads directory'));
    await expect(downloadInstaller('http://127.0.0.1:1/files/a.exe')).rejects.toThrow(
      'Could not download from update server. no Downloads directory',
    );
    expect(calls.some((call) => call.cmd === 'download_release')).toBe(false);
  });
});
