import { mkdir } from 'node:fs/promises'
import { dirname, join } from 'node:path'
import { fileURLToPath } from 'node:url'
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core'
import { installFakeDaride, type FakeCall, type FakeConfig } from './fakeDaride'
import { serveFolder, type StaticServer } from './server'

// Debian's own chromium, never a downloaded browser; nothing it does may leave the machine.
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium'
const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
]

const UI_ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..')
export const DIST = join(UI_ROOT, 'dist')
export const SCREENSHOTS = join(UI_ROOT, 'test-results', 'screenshots')

/** The window's size in the application. */
export const WINDOW = { width: 800, height: 750 }

export interface PageHarness {
  browser: Browser
  server: StaticServer
  /**
   * A fresh context (its own storage) showing the built page with the fake shell client.
   * Requests to anything but the loopback address are refused.
   */
  open(config: FakeConfig, options?: { locale?: string }): Promise<Page>
  /** Writes a PNG of the page as it is now to test-results/screenshots/NAME.png. */
  screenshot(page: Page, name: string): Promise<void>
  close(): Promise<void>
}

function isLoopback(url: string): boolean {
  const { protocol, hostname } = new URL(url)
  if (protocol === 'data:' || protocol === 'blob:' || protocol === 'about:') return true
  return hostname === '127.0.0.1' || hostname === '[::1]' || hostname === 'localhost'
}

/**
 * Starts chromium and a loopback server for the built page (dist/, built beforehand).
 * `extra` adds fixed answers of the test's own to the server, by path.
 */
export async function startHarness(extra: Parameters<typeof serveFolder>[1] = {}): Promise<PageHarness> {
  const server = await serveFolder(DIST, extra)
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS })
  const contexts: BrowserContext[] = []
  await mkdir(SCREENSHOTS, { recursive: true })

  return {
    browser,
    server,
    async open(config, options = {}) {
      const context = await browser.newContext({ viewport: WINDOW, locale: options.locale ?? 'en-US' })
      contexts.push(context)
      context.setDefaultTimeout(10_000)
      await context.route('**/*', (route) =>
        isLoopback(route.request().url()) ? route.continue() : route.abort('blockedbyclient'),
      )
      // Without a URL of the test's own, the update check asks the loopback server (a 404).
      const updateUrl = config.updateUrl ?? `${server.url}no-update-server`
      await context.addInitScript(installFakeDaride, { ...config, updateUrl })
      const page = await context.newPage()
      await page.goto(server.url)
      return page
    },
    async screenshot(page, name) {
      // Keep the pointer off the page, so no hover state shows in the picture.
      await page.mouse.move(0, 0)
      await page.screenshot({ path: join(SCREENSHOTS, `${name}.png`), animations: 'disabled' })
    },
    async close() {
      for (const context of contexts) await context.close()
      await browser.close()
      await server.close()
    },
  }
}

/** Sends a window event through the fake client, as a drop on the real window would. */
export function emitEvent(page: Page, event: string, payload: unknown): Promise<void> {
  return page.evaluate(([name, data]) => window.fakeDaride!.emit(name, data), [event, payload] as const)
}

/** Lets the oldest held call of a command answer. */
export function release(page: Page, command: string): Promise<void> {
  return page.evaluate((name) => window.fakeDaride!.release(name), command)
}

/** Every call the page has made so far. */
export function calls(page: Page): Promise<FakeCall[]> {
  return page.evaluate(() => window.fakeDaride!.calls)
}
