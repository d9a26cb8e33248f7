import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, test, vi, type MockInstance } from 'vitest'
import { defineComponent, h } from 'vue'
import {
  ANSWER_LIMIT_BYTES,
  createUpdateCheck,
  useUpdateCheck,
  type UpdateCheckSeams,
} from '../../src/composables/useUpdateCheck'

const ENDPOINT = 'https://updates.invalid/api/versions.php'

function answer(body: unknown, status = 200): Response {
  const text = typeof body === 'string' || body instanceof ReadableStream ? body : JSON.stringify(body)
  return new Response(text, { status })
}

function seamsAnswering(reply: () => Promise<Response>, running: () => Promise<unknown> = async () => '2.2.0') {
  return {
    runningVersion: vi.fn(running),
    fetch: vi.fn<UpdateCheckSeams['fetch']>(reply),
    endpoint: () => ENDPOINT,
    openUrl: vi.fn<UpdateCheckSeams['openUrl']>(async () => {}),
  }
}

/** A newer release's answer, padded with blanks to `size` bytes. */
function padded(size: number): string {
  const body = JSON.stringify({ daride: { version: '2.3.0', url: 'https://d.invalid/' } })
  return body + ' '.repeat(size - body.length)
}

/** The same answer as a stream of 1 KiB pieces, with no declared length. */
function streamOf(size: number): ReadableStream<Uint8Array> {
  const bytes = new TextEncoder().encode(padded(size))
  let at = 0
  return new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) return controller.close()
      controller.enqueue(bytes.subarray(at, at + 1024))
      at += 1024
    },
  })
}

/** A short answer whose header declares `length` bytes: the check must not wait for them. */
function declaring(length: number): Response {
  return new Response(padded(100), { headers: { 'Content-Length': String(length) } })
}

async function runCheck(seams: UpdateCheckSeams) {
  const check = createUpdateCheck(seams)
  await check.checkForUpdates()
  return check
}

let consoleError: MockInstance<typeof console.error>
beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {})
})
afterEach(() => {
  consoleError.mockRestore()
})

describe('checkForUpdates', () => {
  test('a newer release sets the state and shows the banner', async () => {
    const link = 'https://downloads.invalid/daride-2.3.0.deb'
    const seams = seamsAnswering(async () => answer({ daride: { version: '2.3.0', url: link }, other: 1 }))
    const check = await runCheck(seams)

    expect(seams.fetch).toHaveBeenCalledOnce()
    expect(seams.fetch).toHaveBeenCalledWith(ENDPOINT)
    expect(check.updateAvailable.value).toBe(true)
    expect(check.newVersion.value).toBe('2.3.0')
    expect(check.downloadUrl.value).toBe(link)
    expect(check.banner.value).toEqual({ version: '2.3.0', downloadUrl: link })
    expect(consoleError).not.toHaveBeenCalled()
  })

  test.each(['2.2.0', '2.1.9', '2.2.1-rc1', 'v3'])('%s is no update and leaves the state alone', async (version) => {
    const check = await runCheck(seamsAnswering(async () => answer({ daride: { version, url: 'https://x.invalid/' } })))

    expect(check.updateAvailable.value).toBe(false)
    expect(check.newVersion.value).toBeNull()
    expect(check.downloadUrl.value).toBeNull()
    expect(check.banner.value).toBeNull()
    expect(consoleError).not.toHaveBeenCalled()
  })

  test.each([404, 500, 300])('status %i is logged with its number and shows nothing', async (status) => {
    const check = await runCheck(seamsAnswering(async () => answer({ daride: { version: '9.0.0', url: 'u' } }, status)))

    expect(consoleError).toHaveBeenCalledOnce()
    expect(consoleError).toHaveBeenCalledWith('Failed to fetch versions:', status)
    expect(check.updateAvailable.value).toBe(false)
    expect(check.banner.value).toBeNull()
  })

  test.each([
    ['a body that is not JSON', '<html>maintenance</html>', SyntaxError],
    ['an empty body', '', SyntaxError],
    ['a missing daride', { latest: { version: '9.0.0' } }, TypeError],
    ['a null daride', { daride: null }, TypeError],
    ['a JSON null', 'null', TypeError],
    ['a daride that is text', { daride: '9.0.0' }, TypeError],
    ['a version given as a number', { daride: { version: 3, url: 'https://x.invalid/' } }, TypeError],
    ['a missing version', { daride: { url: 'https://x.invalid/' } }, TypeError],
  ])('%s fails the check', async (_case, body, errorType) => {
    const check = await runCheck(seamsAnswering(async () => answer(body)))

    expect(consoleError).toHaveBeenCalledOnce()
    expect(consoleError).toHaveBeenCalledWith('Update check failed:', expect.any(errorType))
    expect(check.updateAvailable.value).toBe(false)
    expect(check.banner.value).toBeNull()
  })

  test.each([
    ['sent in one piece', () => answer(padded(ANSWER_LIMIT_BYTES + 1))],
    ['sent in 1 KiB pieces', () => answer(streamOf(ANSWER_LIMIT_BYTES + 1))],
    ['declared before it is sent', () => declaring(ANSWER_LIMIT_BYTES + 1)],
  ])('an answer over 64 KiB, %s, fails the check', async (_case, reply) => {
    const check = await runCheck(seamsAnswering(async () => reply()))

    expect(consoleError).toHaveBeenCalledOnce()
    expect(consoleError).toHaveBeenCalledWith('Update check failed:', expect.any(RangeError))
    expect(String(consoleError.mock.calls[0][1])).toContain('larger than 64 KiB')
    expect(check.updateAvailable.value).toBe(false)
  })

  test.each([
    ['sent in one piece', () => answer(padded(ANSWER_LIMIT_BYTES))],
    ['sent in 1 KiB pieces', () => answer(streamOf(ANSWER_LIMIT_BYTES))],
  ])('an answer of exactly 64 KiB, %s, is read', async (_case, reply) => {
    const check = await runCheck(seamsAnswering(async () => reply()))

    expect(consoleError).not.toHaveBeenCalled()
    expect(check.banner.value).toEqual({ version: '2.3.0', downloadUrl: 'https://d.invalid/' })
  })

  test.each([
    ['32 characters is taken', `2.3.${'0'.repeat(28)}`, true],
    ['32 characters beyond the BMP is taken', `3.${'\u{1D7CE}'.repeat(30)}`, true],
    ['33 characters is refused', `2.3.${'0'.repeat(29)}`, false],
    ['20,000 characters is refused', `9.${'9'.repeat(19998)}`, false],
  ])('a version of %s', async (_case, version, taken) => {
    const check = await runCheck(seamsAnswering(async () => answer({ daride: { version, url: 'https://d.invalid/' } })))

    expect(check.banner.value).toEqual(taken ? { version, downloadUrl: 'https://d.invalid/' } : null)
    if (!taken) expect(consoleError).toHaveBeenCalledWith('Update check failed:', expect.any(RangeError))
  })

  test.each([
    ['empty', { version: '2.3.0', url: '' }, ''],
    ['missing', { version: '2.3.0' }, null],
    ['not text', { version: '2.3.0', url: 42 }, null],
  ])('a newer release with an %s url sets the state but shows no banner', async (_case, daride, storedUrl) => {
    const check = await runCheck(seamsAnswering(async () => answer({ daride })))

    expect(check.updateAvailable.value).toBe(true)
    expect(check.newVersion.value).toBe('2.3.0')
    expect(check.downloadUrl.value).toBe(storedUrl)
    expect(check.banner.value).toBeNull()
    expect(consoleError).not.toHaveBeenCalled()
  })

  test.each([
    ['rejects', () => Promise.reject('command plugin:app|version not allowed'), 'command plugin:app|version not allowed'],
    ['answers no version', async () => null, expect.any(TypeError)],
  ])('a version query that %s fails the check before any request', async (_case, running, logged) => {
    const seams = seamsAnswering(async () => answer({ daride: { version: '9.0.0', url: 'u' } }), running)
    const check = await runCheck(seams)

    expect(seams.fetch).not.toHaveBeenCalled()
    expect(consoleError).toHaveBeenCalledWith('Update check failed:', logged)
    expect(check.banner.value).toBeNull()
  })

  test('a request that fails fails the check', async () => {
    const refused = new TypeError('Load failed')
    const check = await runCheck(seamsAnswering(() => Promise.reject(refused)))

    expect(consoleError).toHaveBeenCalledWith('Update check failed:', refused)
    expect(check.banner.value).toBeNull()
  })
})

describe('download', () => {
  test('opens the release link through the shell; a refusal is logged and changes nothing', async () => {
    const seams = seamsAnswering(async () => answer({ daride: { version: '2.3.0', url: 'https://d.invalid/' } }))
    const check = await runCheck(seams)
    await check.download('https://d.invalid/')
    seams.openUrl.mockRejectedValueOnce('the link is not allowed')
    await check.download('https://d.invalid/')

    expect(seams.openUrl.mock.calls).toEqual([['https://d.invalid/'], ['https://d.invalid/']])
    expect(consoleError).toHaveBeenCalledWith('Failed to open download URL:', 'the link is not allowed')
    expect(check.banner.value).not.toBeNull()
  })
})

describe('dismiss', () => {
  test('hides the banner and keeps what the check found', async () => {
    const check = await runCheck(seamsAnswering(async () => answer({ daride: { version: '2.3.0', url: 'https://d.invalid/' } })))
    check.dismiss()

    expect(check.dismissed.value).toBe(true)
    expect(check.banner.value).toBeNull()
    expect(check.updateAvailable.value).toBe(true)
    expect(check.newVersion.value).toBe('2.3.0')
  })
})

describe('useUpdateCheck', () => {
  test('starts the check once its component has mounted, without holding the mount up', async () => {
    let tellVersion: (version: string) => void = () => {}
    const seams = seamsAnswering(
      async () => answer({ daride: { version: '2.3.0', url: 'https://d.invalid/' } }),
      () => new Promise((resolve) => (tellVersion = resolve)),
    )
    let askedDuringSetup: boolean | undefined
    const Host = defineComponent(() => {
      const { banner } = useUpdateCheck(seams)
      askedDuringSetup = seams.runningVersion.mock.calls.length > 0
      return () => h('p', banner.value?.version ?? 'no banner')
    })

    const host = mount(Host)
    expect(askedDuringSetup).toBe(false)
    expect(seams.runningVersion).toHaveBeenCalledOnce()
    expect(host.text()).toBe('no banner')

    tellVersion('2.2.0')
    await flushPromises()
    expect(host.text()).toBe('2.3.0')
    expect(seams.fetch).toHaveBeenCalledOnce()
  })
})
