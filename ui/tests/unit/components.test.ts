import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import DecryptionView from '../../src/components/DecryptionView.vue'
import ErrorDisplay from '../../src/components/ErrorDisplay.vue'
import FileInfo from '../../src/components/FileInfo.vue'
import FileSelector from '../../src/components/FileSelector.vue'
import LanguageSelector from '../../src/components/LanguageSelector.vue'
import ProgressBar from '../../src/components/ProgressBar.vue'
import { DRAG_EVENTS } from '../../src/composables/useFileChoice'
import { i18n } from '../../src/i18n'
import { installFakeDaride } from '../harness/fakeDaride'
import { decryptSuccess, fileInfoRecord } from '../harness/records'

const global = { plugins: [i18n] }
const fake = () => window.fakeDaride!

function buttonNamed(wrapper: ReturnType<typeof mount>, text: string) {
  return wrapper.findAll('button').find((button) => button.text() === text)
}

const buttonTexts = (wrapper: ReturnType<typeof mount>) =>
  wrapper.findAll('.actions button').map((button) => button.text())

beforeEach(() => {
  i18n.global.locale.value = 'en'
  installFakeDaride({
    fileInfo: {
      '/docs/report.cry': { result: fileInfoRecord() },
      '/docs/cert.cry': { result: fileInfoRecord({ encryption_mode: 'CERTIFICATE' }) },
    },
    decrypt: { right: { result: decryptSuccess('/docs/report.pdf') } },
  })
})
afterEach(() => vi.restoreAllMocks())

async function mountView() {
  const wrapper = mount(DecryptionView, { global, attachTo: document.body })
  await flushPromises()
  return wrapper
}

describe('DecryptionView', () => {
  it('takes the first dropped path and ends its drop subscriptions with the drop zone', async () => {
    const wrapper = await mountView()
    expect(fake().listeners(DRAG_EVENTS.drop)).toBe(1)
    fake().emit(DRAG_EVENTS.over, { paths: [], position: { x: 1, y: 1 } })
    await flushPromises()
    expect(wrapper.find('.drop-zone').classes()).toContain('dragging')
    fake().emit(DRAG_EVENTS.leave, null)
    await flushPromises()
    expect(wrapper.find('.drop-zone').classes()).not.toContain('dragging')
    fake().emit(DRAG_EVENTS.drop, { paths: ['/docs/report.cry', '/docs/b.cry', '/docs/c.cry'], position: { x: 1, y: 1 } })
    await flushPromises()
    expect(fake().calls).toContainEqual({ command: 'get_file_info', args: { filePath: '/docs/report.cry' } })
    expect(wrapper.find('.drop-zone').exists()).toBe(false)
    for (const event of Object.values(DRAG_EVENTS)) expect(fake().listeners(event)).toBe(0)
    expect(fake().calls.filter((call) => call.command === 'plugin:event|unlisten')).toHaveLength(3)
  })

  it('ignores a drop without paths and a cancelled dialog', async () => {
    const wrapper = await mountView()
    fake().emit(DRAG_EVENTS.drop, { paths: [], position: { x: 0, y: 0 } })
    await buttonNamed(wrapper, 'Browse Files')!.trigger('click')
    await flushPromises()
    expect(fake().calls.map((call) => call.command)).toContain('plugin:dialog|open')
    expect(wrapper.find('.drop-zone').exists()).toBe(true)
  })

  it('starts nothing when Enter is pressed in the password field', async () => {
    const wrapper = await mountView()
    fake().emit(DRAG_EVENTS.drop, { paths: ['/docs/report.cry'] })
    await flushPromises()
    const field = wrapper.find('input#password')
    await field.setValue('right')
    await field.trigger('keydown', { key: 'Enter' })
    await field.trigger('keyup', { key: 'Enter' })
    await flushPromises()
    expect(fake().calls.map((call) => call.command)).not.toContain('decrypt_file')
    expect(buttonTexts(wrapper)).toEqual(['Cancel', 'Decrypt File'])
  })

  it('offers Show File and Decrypt Another File after success', async () => {
    const wrapper = await mountView()
    fake().emit(DRAG_EVENTS.drop, { paths: ['/docs/report.cry'] })
    await flushPromises()
    await wrapper.find('input#password').setValue('right')
    await buttonNamed(wrapper, 'Decrypt File')!.trigger('click')
    await flushPromises()
    expect(buttonTexts(wrapper)).toEqual(['Show File', 'Decrypt Another File'])
    expect(wrapper.find('[role="status"]').text()).toContain('Decryption successful')
    expect(wrapper.find('input#password').exists()).toBe(false)
  })

  it('refuses a certificate document, then keeps its password field disabled', async () => {
    const wrapper = await mountView()
    fake().emit(DRAG_EVENTS.drop, { paths: ['/docs/cert.cry'] })
    await flushPromises()
    expect(wrapper.find('.file-info').text()).toContain('Certificate')
    expect(wrapper.find('[role="alert"]').text()).toContain('Certificate mode is not supported in Veltrane Daride.')
    expect(buttonTexts(wrapper)).toEqual(['Decrypt Another File'])
    await wrapper.find('button[aria-label="Dismiss"]').trigger('click')
    expect(wrapper.find('input#password').attributes()).toHaveProperty('disabled')
    expect(buttonNamed(wrapper, 'Decrypt File')!.attributes()).toHaveProperty('disabled')
  })

  it('shows the version in the footer', async () => {
    const wrapper = await mountView()
    expect(wrapper.find('.footer').text()).toContain('Veltrane Daride v2.2.0')
  })
})

describe('FileSelector', () => {
  it('ends a drop subscription that is set up only after it was removed', async () => {
    const daride = window.daride!
    const shellInvoke = daride.invoke
    let openGate = () => {}
    const gate = new Promise<void>((resolve) => (openGate = resolve))
    daride.invoke = async (command, args) => {
      if (command === 'plugin:event|listen') await gate
      return shellInvoke(command, args)
    }
    const wrapper = mount(FileSelector, { global })
    wrapper.unmount()
    openGate()
    await flushPromises()
    for (const event of Object.values(DRAG_EVENTS)) expect(fake().listeners(event)).toBe(0)
    expect(fake().calls.filter((call) => call.command === 'plugin:event|unlisten')).toHaveLength(3)
  })
})

describe('PasswordInput inside the view', () => {
  it('toggles between hidden and shown, with the matching accessible name', async () => {
    const wrapper = await mountView()
    fake().emit(DRAG_EVENTS.drop, { paths: ['/docs/report.cry'] })
    await flushPromises()
    const toggle = wrapper.find('button[aria-label="Show password"]')
    expect(wrapper.find('input#password').attributes('type')).toBe('password')
    expect(wrapper.find('label[for="password"]').text()).toBe('Password')
    await toggle.trigger('click')
    expect(wrapper.find('input#password').attributes('type')).toBe('text')
    expect(toggle.attributes('aria-label')).toBe('Hide password')
  })
})

describe('FileInfo', () => {
  it.each([
    [12, 'Yes (12 chunks)'],
    [1, 'Yes (1 chunks)'],
    [null, 'Yes ( chunks)'],
  ])('a streaming document of %j chunks reads %j', (count, text) => {
    const wrapper = mount(FileInfo, {
      global,
      props: { fileInfo: fileInfoRecord({ is_streaming: true, chunk_count: count }), fileDirectory: '' },
    })
    expect(wrapper.findAll('.info-value').map((value) => value.text())).toContain(text)
  })

  it('shows the names, mode and size, and the folder only when there is one', () => {
    const info = fileInfoRecord({ cipher_algo: 'CHACHA20-POLY1305', kdf_algo: 'PBKDF2', encrypted_size: 1048576 })
    const wrapper = mount(FileInfo, { global, props: { fileInfo: info, fileDirectory: '' } })
    expect(wrapper.findAll('.info-value').map((value) => value.text())).toEqual([
      'ChaCha20-Poly1305',
      'PBKDF2 (1M rounds)',
      'Password',
      '1.05 MB',
    ])
    expect(wrapper.find('.file-directory').exists()).toBe(false)
  })

  it("shows the document's controls and the folder's stray bytes as escapes, each text isolated", () => {
    const info = fileInfoRecord({ file_name: 'invoice\u202Efdp.exe', cipher_algo: 'X\u2066Y', kdf_algo: '\u001B[2J' })
    const wrapper = mount(FileInfo, { global, props: { fileInfo: info, fileDirectory: '/home/ana/caf\u0000E9' } })

    expect(wrapper.get('.file-name').text()).toBe('invoice\\u202Efdp.exe')
    expect(wrapper.get('.file-name').element.tagName).toBe('BDI')
    expect(wrapper.get('.file-directory bdi').text()).toBe('/home/ana/caf\\xE9')
    expect(wrapper.findAll('.info-value bdi').map((value) => value.text()).slice(0, 2)).toEqual(['X\\u2066Y', '\\u001B[2J'])
  })

  it('shows a right-to-left name as it is', () => {
    const info = fileInfoRecord({ file_name: 'تقرير.pdf' })
    const wrapper = mount(FileInfo, { global, props: { fileInfo: info, fileDirectory: '' } })

    expect(wrapper.get('bdi.file-name').text()).toBe('تقرير.pdf')
  })
})

describe('ProgressBar', () => {
  it.each([
    [-5, '', '0%', 'Processing...', '0%'],
    [42.5, 'Deriving', '43%', 'Deriving', '42.5%'],
    [250, 'Decrypting', '100%', 'Decrypting', '100%'],
  ])('progress %d with status %j shows %s and %s', (progress, status, percent, shown, width) => {
    const wrapper = mount(ProgressBar, { global, props: { progress, status } })
    expect(wrapper.find('.progress-percent').text()).toBe(percent)
    expect(wrapper.find('.progress-status').text()).toBe(shown)
    expect(wrapper.find('.progress-fill').attributes('style')).toContain(`width: ${width}`)
  })
})

describe('ErrorDisplay', () => {
  it.each([
    ['error', 'Decryption failed', 'bad tag', 'alert'],
    ['success', 'Decryption successful', undefined, 'status'],
  ] as const)('a %s box shows its message, its details if any, and a close button named Dismiss', async (type, message, details, role) => {
    i18n.global.locale.value = 'fr'
    const wrapper = mount(ErrorDisplay, { global, props: { message, details, type } })
    expect(wrapper.attributes('role')).toBe(role)
    expect(wrapper.classes()).toContain(type)
    expect(wrapper.find('.message-text').text()).toBe(message)
    expect(wrapper.find('.message-details').exists()).toBe(details !== undefined)
    const close = wrapper.get('button')
    expect(close.attributes('aria-label')).toBe('Dismiss')
    await close.trigger('click')
    expect(wrapper.emitted('dismiss')).toHaveLength(1)
  })

  it('shows controls in its details as escapes', () => {
    const details = 'Unsupported cipher algorithm: a\u202Eb\u0007'
    const wrapper = mount(ErrorDisplay, { global, props: { message: 'Failed', details } })
    expect(wrapper.get('.message-details').text()).toBe('Unsupported cipher algorithm: a\\u202Eb\\u0007')
  })
})

describe('LanguageSelector', () => {
  it('lists every language by its own name, in order, in any language', async () => {
    i18n.global.locale.value = 'de'
    const wrapper = mount(LanguageSelector, { global })
    expect(wrapper.findAll('option').map((option) => [option.attributes('value'), option.text()])).toEqual([
      ['fr', 'Français'],
      ['en', 'English'],
      ['de', 'Deutsch'],
      ['nl', 'Nederlands'],
      ['es', 'Español'],
      ['pt', 'Português'],
      ['it', 'Italiano'],
    ])
    expect((wrapper.find('select').element as HTMLSelectElement).value).toBe('de')
    localStorage.clear()
    await wrapper.find('select').setValue('es')
    expect(i18n.global.locale.value).toBe('es')
    expect(localStorage.getItem('locale')).toBe('es')
  })
})
