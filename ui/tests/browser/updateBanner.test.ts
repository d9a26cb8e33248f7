import { createServer, type ServerResponse } from 'node:http'
import type { AddressInfo } from 'node:net'
import type { Locator, Page } from 'playwright-core'
import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import { calls, startHarness, WINDOW, type PageHarness } from '../harness/browser'
import { fileInfoRecord } from '../harness/records'

const LINK = 'https://downloads.invalid/daride-2.3.0.deb'

interface VersionAnswer {
  status: number
  body: string
  /** Whether the answer names the page's origin in Access-Control-Allow-Origin. */
  allowsPage: boolean
}

const newer = JSON.stringify({ daride: { version: '2.3.0', url: LINK } })
const ANSWERS: Record<string, VersionAnswer> = {
  '/newer': { status: 200, body: newer, allowsPage: true },
  '/server-error': { status: 500, body: 'Internal Server Error', allowsPage: true },
  '/not-json': { status: 200, body: '<html>maintenance</html>', allowsPage: true },
  '/other-origin-only': { status: 200, body: newer, allowsPage: false },
  '/long-version': { status: 200, body: JSON.stringify({ daride: { version: `3.${'0'.repeat(19998)}`, url: LINK } }), allowsPage: true },
  '/one-megabyte': { status: 200, body: newer + ' '.repeat(1 << 20), allowsPage: true },
}

interface VersionServer {
  url(path: string): string
  /** Lets the request held for `path` be answered, once the page has sent it. */
  answer(path: string): Promise<void>
  close(): Promise<void>
}

/**
 * The version-information server, on an origin of its own as in the application, so the
 * page's request is cross-origin. Each request is held until the test lets it be answered,
 * so the test can listen to the page before the check ends.
 */
async function serveVersions(pageOrigin: string): Promise<VersionServer> {
  const held = new Map<string, (release: () => void) => void>()
  const arrived = (path: string) => new Promise<() => void>((resolve) => held.set(path, resolve))
  const arrivals = new Map(Object.keys(ANSWERS).map((path) => [path, arrived(path)]))

  function reply(response: ServerResponse, { status, body, allowsPage }: VersionAnswer): void {
    const headers: Record<string, string> = { 'Content-Type': 'application/json' }
    if (allowsPage) headers['Access-Control-Allow-Origin'] = pageOrigin
    response.writeHead(status, headers).end(body)
  }

  const server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://127.0.0.1').pathname
    const answer = ANSWERS[path]
    if (!answer || request.method !== 'GET') return void response.writeHead(404).end()
    held.get(path)?.(() => reply(response, answer))
  })
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve))
  const { port } = server.address() as AddressInfo
  return {
    url: (path) => `http://127.0.0.1:${port}${path}`,
    async answer(path) {
      const release = await arrivals.get(path)!
      arrivals.set(path, arrived(path))
      release()
    },
    close: () => new Promise((resolve) => server.close(() => resolve())),
  }
}

let harness: PageHarness
let versions: VersionServer

beforeAll(async () => {
  harness = await startHarness()
  versions = await serveVersions(new URL(harness.server.url).origin)
})
afterAll(async () => {
  await versions?.close()
  await harness?.close()
})

const DOCUMENT = '/home/ada/Documents/Reports/2026/quarterly-report.cry'

function openAsking(path: string, locale?: string): Promise<Page> {
  return harness.open(
    {
      updateUrl: versions.url(path),
      commands: { 'plugin:shell|open': { result: null } },
      dialogPath: DOCUMENT,
      fileInfo: { [DOCUMENT]: { result: fileInfoRecord({ is_streaming: true, chunk_count: 12 }) } },
    },
    { locale },
  )
}

/** The element's box, as the window shows it, lies wholly inside the 800 × 750 window. */
async function insideWindow(locator: Locator): Promise<boolean> {
  const box = await locator.boundingBox()
  if (!box) return false
  return box.x >= 0 && box.y >= 0 && box.x + box.width <= WINDOW.width && box.y + box.height <= WINDOW.height
}

describe('the update banner in a browser', () => {
  it('offers the newer release, opens its link and goes away when closed', async () => {
    const page = await openAsking('/newer')
    await page.getByText('Drag & drop a file here').waitFor()
    await versions.answer('/newer')

    const banner = page.getByRole('status').filter({ hasText: 'New version (2.3.0) available' })
    await banner.waitFor()
    await harness.screenshot(page, 'update-banner')

    await banner.getByRole('button', { name: 'Download' }).click()
    await expect.poll(async () => (await calls(page)).filter((call) => call.command === 'plugin:shell|open')).toEqual([
      { command: 'plugin:shell|open', args: { path: LINK } },
    ])
    await expect(banner.isVisible()).resolves.toBe(true)

    await banner.getByRole('button', { name: 'Close' }).click()
    await banner.waitFor({ state: 'detached' })
    await expect(page.getByText('Drag & drop a file here').isVisible()).resolves.toBe(true)
  })

  it('leaves room for the drop zone, the file card and the footer in the window', async () => {
    const page = await openAsking('/newer')
    await versions.answer('/newer')
    await page.getByRole('status').filter({ hasText: 'New version (2.3.0) available' }).waitFor()
    const footer = page.getByRole('contentinfo')
    await expect(insideWindow(footer), 'footer under the drop zone').resolves.toBe(true)
    await expect(insideWindow(page.locator('.drop-zone')), 'drop zone').resolves.toBe(true)

    await page.getByRole('button', { name: 'Browse Files' }).click()
    await page.getByText('File Information').waitFor()
    await expect(insideWindow(footer), 'footer under the card').resolves.toBe(true)
    await expect(insideWindow(page.getByRole('button', { name: 'Decrypt File' })), 'action row').resolves.toBe(true)
    await harness.screenshot(page, 'update-banner-with-card')
  })

  it('speaks the page language', async () => {
    const page = await openAsking('/newer', 'fr-FR')
    await versions.answer('/newer')

    const banner = page.getByRole('status').filter({ hasText: 'Nouvelle version (2.3.0) disponible' })
    await banner.waitFor()
    await expect(banner.getByRole('button', { name: 'Télécharger' }).isVisible()).resolves.toBe(true)
    await expect(banner.getByRole('button', { name: 'Fermer' }).isVisible()).resolves.toBe(true)
  })

  it.each([
    ['/server-error', 'Failed to fetch versions: 500'],
    ['/not-json', 'Update check failed: SyntaxError'],
    ['/other-origin-only', 'Update check failed: TypeError'],
    ['/long-version', 'Update check failed: RangeError: "daride.version" is longer than 32 characters'],
    ['/one-megabyte', 'Update check failed: RangeError: the answer is larger than 64 KiB'],
  ])('shows nothing when %s ends the check', async (path, logged) => {
    const page = await openAsking(path)
    const line = page.waitForEvent('console', (message) => message.text().startsWith(logged))
    await versions.answer(path)
    await line

    await expect(page.locator('.update-banner').count()).resolves.toBe(0)
    await expect(page.getByText('Drag & drop a file here').isVisible()).resolves.toBe(true)
  })
})
