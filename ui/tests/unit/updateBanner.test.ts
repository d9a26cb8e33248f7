import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest'
import App from '../../src/App.vue'
import UpdateBanner from '../../src/components/UpdateBanner.vue'
import { i18n } from '../../src/i18n'
import { installFakeDaride, type FakeAnswer } from '../harness/fakeDaride'

const global = { plugins: [i18n] }
const LINK = 'https://downloads.invalid/daride-2.3.0.deb'
const OPEN = 'plugin:shell|open'

function shellOpening(answer: FakeAnswer = { result: null }) {
  installFakeDaride({ commands: { [OPEN]: answer }, updateUrl: 'http://127.0.0.1:9/api/versions.php' })
}

const openCalls = () => window.fakeDaride!.calls.filter((call) => call.command === OPEN)

beforeEach(() => {
  i18n.global.locale.value = 'en'
  shellOpening()
})
afterEach(() => {
  vi.restoreAllMocks()
  vi.unstubAllGlobals()
})

describe('UpdateBanner', () => {
  const mountBanner = () => mount(UpdateBanner, { props: { version: '2.3.0', downloadUrl: LINK }, global })

  test.each([
    ['en', 'New version (2.3.0) available', 'Download', 'Close'],
    ['fr', 'Nouvelle version (2.3.0) disponible', 'Télécharger', 'Fermer'],
  ])('in %s shows the version, the Download button and the named close button', (locale, message, download, close) => {
    i18n.global.locale.value = locale as 'en' | 'fr'
    const banner = mountBanner()

    expect(banner.find('.message').text()).toBe(message)
    expect(banner.find('.download').text()).toBe(download)
    expect(banner.find('.close-button').attributes('aria-label')).toBe(close)
  })

  test('Download asks the owner of the check to open the link, and calls nothing itself', async () => {
    const banner = mountBanner()
    await banner.find('.download').trigger('click')
    await flushPromises()

    expect(banner.emitted('download')).toEqual([[LINK]])
    expect(openCalls()).toEqual([])
    expect(banner.emitted('dismiss')).toBeUndefined()
  })

  test('shows a version with controls as escapes, isolated from the sentence around it', () => {
    const banner = mount(UpdateBanner, { props: { version: '2.3\u202E0.4', downloadUrl: LINK }, global })

    expect(banner.find('.message').text()).toBe('New version (2.3\\u202E0.4) available')
    expect(banner.find('.message bdi').text()).toBe('2.3\\u202E0.4')
  })

  test('the close button asks to be dismissed', async () => {
    const banner = mountBanner()
    await banner.find('.close-button').trigger('click')

    expect(banner.emitted('dismiss')).toHaveLength(1)
  })
})

describe('the banner in App', () => {
  async function mountAppAnswering(daride: object) {
    const fetch = vi.fn(async () => new Response(JSON.stringify({ daride })))
    vi.stubGlobal('fetch', fetch)
    const app = mount(App, { global, attachTo: document.body })
    await flushPromises()
    return { app, fetch }
  }

  test('sits above the view once a newer release is known, and closing it hides it', async () => {
    const { app, fetch } = await mountAppAnswering({ version: '2.3.0', url: LINK })

    expect(fetch).toHaveBeenCalledWith('http://127.0.0.1:9/api/versions.php')
    const banner = app.find('.update-banner')
    expect(banner.exists()).toBe(true)
    expect(banner.element.nextElementSibling?.classList.contains('decryption-view')).toBe(true)

    await banner.find('.close-button').trigger('click')
    expect(app.find('.update-banner').exists()).toBe(false)
    app.unmount()
  })

  test('its Download opens the link through the shell and the banner stays', async () => {
    const { app } = await mountAppAnswering({ version: '2.3.0', url: LINK })
    await app.find('.download').trigger('click')
    await flushPromises()

    expect(openCalls()).toEqual([{ command: OPEN, args: { path: LINK } }])
    expect(app.find('.update-banner').exists()).toBe(true)
    app.unmount()
  })

  test('a link the shell refuses is logged and the banner stays', async () => {
    shellOpening({ error: 'the link is not allowed' })
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {})
    const { app } = await mountAppAnswering({ version: '2.3.0', url: LINK })
    await app.find('.download').trigger('click')
    await flushPromises()

    expect(consoleError).toHaveBeenCalledWith('Failed to open download URL:', 'the link is not allowed')
    expect(app.find('.update-banner').exists()).toBe(true)
    app.unmount()
  })

  test.each([
    ['no newer release', { version: '2.2.0', url: LINK }],
    ['an empty url', { version: '2.3.0', url: '' }],
    ['no url', { version: '2.3.0' }],
  ])('shows nothing for %s', async (_case, daride) => {
    const { app } = await mountAppAnswering(daride)

    expect(app.find('.update-banner').exists()).toBe(false)
    expect(app.find('.decryption-view').exists()).toBe(true)
    app.unmount()
  })
})
