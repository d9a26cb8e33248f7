import { flushPromises, mount } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import DecryptionView from '../../src/components/DecryptionView.vue'
import { DRAG_EVENTS } from '../../src/composables/useFileChoice'
import { i18n } from '../../src/i18n'
import { installFakeDaride } from '../harness/fakeDaride'
import { decryptFailure, decryptSuccess, fileInfoRecord } from '../harness/records'

// Where the keys go: into the password field whenever the user is expected to type one.
const global = { plugins: [i18n] }
const fake = () => window.fakeDaride!
let wrapper: ReturnType<typeof mount>

const passwordField = () => document.querySelector<HTMLInputElement>('input#password')

beforeEach(async () => {
  i18n.global.locale.value = 'en'
  installFakeDaride({
    dialogPath: '/docs/report.cry',
    fileInfo: {
      '/docs/report.cry': { result: fileInfoRecord() },
      '/docs/cert.cry': { result: fileInfoRecord({ encryption_mode: 'CERTIFICATE' }) },
    },
    decrypt: {
      wrong: { result: decryptFailure('Invalid password') },
      refused: { error: 'the worker is gone' },
      right: { result: decryptSuccess('/docs/report.pdf') },
    },
  })
  wrapper = mount(DecryptionView, { global, attachTo: document.body })
  await flushPromises()
})
afterEach(() => wrapper.unmount())

async function choose(how: 'drop' | 'dialog', path = '/docs/report.cry') {
  if (how === 'drop') fake().emit(DRAG_EVENTS.drop, { paths: [path] })
  else await wrapper.findAll('button').find((button) => button.text() === 'Browse Files')!.trigger('click')
  await flushPromises()
}

async function decryptWith(password: string) {
  await wrapper.find('input#password').setValue(password)
  await wrapper.findAll('.actions button').find((button) => button.text() === 'Decrypt File')!.trigger('click')
  await flushPromises()
}

describe('the keyboard', () => {
  it.each(['drop', 'dialog'] as const)('is in the password field once a file is chosen by %s', async (how) => {
    await choose(how)
    expect(document.activeElement).toBe(passwordField())
  })

  it.each(['wrong', 'refused'])('is back in the emptied field after a %s attempt', async (password) => {
    await choose('drop')
    ;(document.activeElement as HTMLElement).blur()
    await decryptWith(password)
    expect(wrapper.find('[role="alert"]').exists()).toBe(true)
    expect(passwordField()!.value).toBe('')
    expect(document.activeElement).toBe(passwordField())
  })

  it('is not taken by a disabled field', async () => {
    await choose('drop', '/docs/cert.cry')
    await wrapper.find('button[aria-label="Dismiss"]').trigger('click')
    expect(passwordField()!.disabled).toBe(true)
    expect(document.activeElement).not.toBe(passwordField())
  })
})
