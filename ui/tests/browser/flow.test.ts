import { afterAll, beforeAll, describe, expect, it } from 'vitest'
import type { Locator, Page } from 'playwright-core'
import { DRAG_EVENTS } from '../../src/composables/useFileChoice'
import { calls, emitEvent, release, startHarness, type PageHarness } from '../harness/browser'
import type { FakeConfig } from '../harness/fakeDaride'
import { decryptFailure, decryptSuccess, fileInfoRecord } from '../harness/records'

const DOCUMENT = '/home/ada/Documents/quarterly-report.cry'
const CERTIFICATE = '/home/ada/Documents/contract.cry'
const UNREADABLE = '/home/ada/Downloads/photo.jpg'
const SLOW = '/mnt/share/archive.zip'
const LONG_TEXT = 'ARGON2id'.repeat(2500)
const LONG_NAMES = '/home/ada/Documents/long-names.cry'
const OVERRIDE = '/home/ada/Downloads/caf\u0000E9/invoice.cry'

const config: FakeConfig = {
  dialogPath: DOCUMENT,
  fileInfo: {
    [DOCUMENT]: {
      result: fileInfoRecord({
        file_name: 'quarterly-report.pdf',
        is_streaming: true,
        chunk_count: 12,
        encrypted_size: 5242880,
      }),
    },
    [CERTIFICATE]: { result: fileInfoRecord({ file_name: 'contract.pdf', encryption_mode: 'CERTIFICATE' }) },
    [UNREADABLE]: { error: 'Invalid encrypted file format: expected value at line 1 column 1' },
    [SLOW]: { result: fileInfoRecord(), hold: true },
    [LONG_NAMES]: { result: fileInfoRecord({ kdf_algo: LONG_TEXT }) },
    [OVERRIDE]: { result: fileInfoRecord({ file_name: 'invoice\u202Efdp.exe' }) },
  },
  decrypt: {
    'correct horse': { result: decryptSuccess('/home/ada/Documents/quarterly-report.pdf'), hold: true },
    'wrong horse': { result: decryptFailure('Decryption failed: wrong password or corrupted data') },
    'long horse': { result: decryptFailure(`Unsupported KDF algorithm: ${LONG_TEXT}`) },
  },
}

let harness: PageHarness

beforeAll(async () => {
  harness = await startHarness()
})
afterAll(async () => {
  await harness?.close()
})

/** Whether the whole of the element lies in the content column's visible part. */
function inView(locator: Locator): Promise<boolean> {
  return locator.evaluate((element) => {
    const box = element.getBoundingClientRect()
    const column = element.closest('.content')!.getBoundingClientRect()
    return box.top >= column.top && box.bottom <= column.bottom
  })
}

/** Drops two files on the window; the first is the one taken. */
async function dropFiles(page: Page): Promise<void> {
  await emitEvent(page, DRAG_EVENTS.over, { paths: [DOCUMENT], position: { x: 400, y: 300 } })
  await emitEvent(page, DRAG_EVENTS.drop, { paths: [DOCUMENT, '/tmp/second.cry'], position: { x: 400, y: 300 } })
}

describe('the decryption flow in a browser', () => {
  it('goes from Browse to a decrypted file and back to the drop zone', async () => {
    const page = await harness.open(config)
    await page.getByText('Drag & drop a file here').waitFor()
    await expect(page.title()).resolves.toBe('Veltrane Daride')
    await expect(page.locator('meta[name="viewport"]').getAttribute('content')).resolves.toBe(
      'width=device-width, initial-scale=1.0',
    )
    await expect(page.getByText('Veltrane Daride v2.2.0').isVisible()).resolves.toBe(true)
    await harness.screenshot(page, '1-drop-zone')

    await page.getByRole('button', { name: 'Browse Files' }).click()
    await page.getByText('quarterly-report.pdf').waitFor()
    for (const text of ['/home/ada/Documents', 'AES-GCM-256', 'Argon2id', 'Password', '5.24 MB', 'Yes (12 chunks)']) {
      await expect(page.getByText(text, { exact: true }).first().isVisible(), text).resolves.toBe(true)
    }
    const decrypt = page.getByRole('button', { name: 'Decrypt File' })
    await expect(decrypt.isDisabled()).resolves.toBe(true)
    await page.getByLabel('Password', { exact: true }).fill('correct horse')
    await page.getByRole('button', { name: 'Show password' }).click()
    await expect(page.getByLabel('Password', { exact: true }).getAttribute('type')).resolves.toBe('text')
    await page.getByRole('button', { name: 'Hide password' }).click()
    await harness.screenshot(page, '2-card-with-password')

    const decryptHeight = async () => (await page.locator('.actions .btn-primary').boundingBox())?.height
    const withPadlock = await decryptHeight()
    await decrypt.click()
    await page.getByText('Deriving encryption key...').waitFor()
    await expect(decryptHeight(), 'the Decrypt button without its padlock').resolves.toBe(withPadlock)
    await page.getByText('Decrypting file...').waitFor()
    await page.getByText('50%').waitFor()
    await expect(page.getByRole('button', { name: 'Decrypting...' }).isDisabled()).resolves.toBe(true)
    await expect(page.getByRole('button', { name: 'Cancel' }).isDisabled()).resolves.toBe(true)
    await harness.screenshot(page, '3-progress')

    await release(page, 'decrypt_file')
    await page.getByText('Decryption successful').waitFor()
    await expect(page.getByRole('progressbar').count()).resolves.toBe(0)
    await harness.screenshot(page, '4-success')

    await page.getByRole('button', { name: 'Show File' }).click()
    await expect.poll(async () => (await calls(page)).at(-1)).toEqual({
      command: 'plugin:opener|reveal_item_in_dir',
      args: { paths: ['/home/ada/Documents/quarterly-report.pdf'] },
    })
    await page.getByRole('button', { name: 'Decrypt Another File' }).click()
    await page.getByText('Drag & drop a file here').waitFor()
    await page.context().close()
  })

  it('takes a dropped file, shows a failure and lets the user try again', async () => {
    const page = await harness.open(config)
    await page.getByText('Drag & drop a file here').waitFor()
    await dropFiles(page)
    await page.getByRole('heading', { name: 'File Information', level: 2 }).waitFor()
    const field = page.getByLabel('Password', { exact: true })
    await field.fill('wrong horse')
    await field.press('Enter')
    await expect(page.getByText('Decryption failed', { exact: true }).count()).resolves.toBe(0)
    await page.getByRole('button', { name: 'Decrypt File' }).click()
    await page.getByText('Decryption failed', { exact: true }).waitFor()
    await page.getByText('Decryption failed: wrong password or corrupted data').waitFor()
    await expect(field.inputValue()).resolves.toBe('')
    await harness.screenshot(page, '5-failure')

    await page.getByRole('button', { name: 'Dismiss' }).click()
    await expect(page.getByRole('alert').count()).resolves.toBe(0)
    await field.fill('again')
    await expect(page.getByRole('button', { name: 'Decrypt File' }).isEnabled()).resolves.toBe(true)
    const chosen = (await calls(page)).filter((call) => call.command === 'get_file_info')
    expect(chosen).toEqual([{ command: 'get_file_info', args: { filePath: DOCUMENT } }])
    await page.context().close()
  })

  it.each([
    [CERTIFICATE, 'Certificate mode is not supported in Veltrane Daride.', '7-certificate-refusal'],
    [UNREADABLE, 'Failed to read file', '8-unreadable-file'],
  ])('refuses %s, offering only Decrypt Another File until the box is closed', async (path, message, shot) => {
    const page = await harness.open(config)
    await page.getByText('Drag & drop a file here').waitFor()
    await emitEvent(page, DRAG_EVENTS.drop, { paths: [path], position: { x: 1, y: 1 } })
    await page.getByRole('alert').getByText(message).waitFor()
    const actions = page.locator('.actions button')
    await expect(actions.allInnerTexts()).resolves.toEqual(['Decrypt Another File'])
    await expect(page.getByLabel('Password', { exact: true }).count()).resolves.toBe(0)
    await harness.screenshot(page, shot)
    await page.getByRole('button', { name: 'Dismiss' }).click()
    await expect(actions.allInnerTexts()).resolves.toEqual(['Cancel', 'Decrypt File'])
    await page.context().close()
  })

  it.each([
    ['the file information is awaited', SLOW, ['.password-input', '.actions']],
    ['the file cannot be read', UNREADABLE, ['.actions']],
  ])('spaces the card evenly while %s', async (_state, path, parts) => {
    const page = await harness.open(config)
    await page.getByText('Drag & drop a file here').waitFor()
    await emitEvent(page, DRAG_EVENTS.drop, { paths: [path], position: { x: 1, y: 1 } })
    await page.locator(parts.at(-1)!).waitFor()
    // The card's 32 px padding above its first part, then 24 px between parts.
    const gaps = await page.locator('.card').evaluate((card, selectors) => {
      let above = card.getBoundingClientRect().top
      return selectors.map((selector) => {
        const box = card.querySelector(selector)!.getBoundingClientRect()
        const gap = Math.round(box.top - above)
        above = box.bottom
        return gap
      })
    }, parts)
    expect(gaps).toEqual([32, ...parts.slice(1).map(() => 24)])
    await page.context().close()
  })

  it('grows the drop zone while a file is dragged over the window', async () => {
    const page = await harness.open(config)
    const zone = page.locator('.drop-zone')
    await zone.waitFor()
    await emitEvent(page, DRAG_EVENTS.over, { paths: [DOCUMENT], position: { x: 1, y: 1 } })
    await expect.poll(() => zone.evaluate((element) => getComputedStyle(element).transform)).toBe('matrix(1.02, 0, 0, 1.02, 0, 0)')
    await harness.screenshot(page, '6-dragging')
    await emitEvent(page, DRAG_EVENTS.leave, null)
    await expect.poll(() => zone.evaluate((element) => getComputedStyle(element).transform)).toBe('none')
    await page.context().close()
  })
})

describe('texts from a document in a browser', () => {
  it.each([
    [800, 750],
    [420, 560],
  ])('at %i × %i px a red box with a 20,000-character detail keeps its × and the buttons in reach', async (width, height) => {
    const page = await harness.open(config)
    await page.setViewportSize({ width, height })
    await page.getByText('Drag & drop a file here').waitFor()
    await emitEvent(page, DRAG_EVENTS.drop, { paths: [LONG_NAMES], position: { x: 1, y: 1 } })
    const field = page.getByLabel('Password', { exact: true })
    await field.fill('long horse')
    await page.getByRole('button', { name: 'Decrypt File' }).click()
    const box = page.getByRole('alert')
    await box.waitFor()
    // The box took height from the content column; the buttons come back in view.
    await expect.poll(() => inView(page.getByRole('button', { name: 'Decrypt File' }))).toBe(true)
    await field.fill('long horse')
    await harness.screenshot(page, `10-long-detail-${width}`)

    const bounds = (await box.boundingBox())!
    expect(bounds.height, 'a share of the window').toBeLessThanOrEqual(height * 0.35 + 1)
    expect(Math.round(height - bounds.y - bounds.height), 'above the footer').toBe(80)
    const details = box.locator('.message-details')
    await expect(details.evaluate((element) => element.scrollHeight > element.clientHeight)).resolves.toBe(true)
    // A trial click passes only where the button itself would receive the click.
    await box.getByRole('button', { name: 'Dismiss' }).click({ trial: true, timeout: 2000 })
    for (const name of ['Cancel', 'Decrypt File']) {
      await page.getByRole('button', { name }).click({ trial: true, timeout: 2000 })
    }
    await page.context().close()
  })

  it('shows a direction override in a name as an escape and a stray byte of the folder as \\xE9', async () => {
    const page = await harness.open(config)
    await page.getByText('Drag & drop a file here').waitFor()
    await emitEvent(page, DRAG_EVENTS.drop, { paths: [OVERRIDE], position: { x: 1, y: 1 } })
    const name = page.locator('.file-name')
    await name.waitFor()
    await expect(name.innerText()).resolves.toBe('invoice\\u202Efdp.exe')
    await expect(name.evaluate((element) => getComputedStyle(element).unicodeBidi)).resolves.toBe('isolate')
    await expect(page.locator('.file-directory').innerText()).resolves.toBe('/home/ada/Downloads/caf\\xE9')
    await harness.screenshot(page, '11-direction-override')
    await page.getByRole('button', { name: 'Cancel' }).click()
    await page.context().close()
  })
})

// Every text of the drop zone and the footer, in English and in German.
const DROP_ZONE_TEXTS = {
  en: ['Drag & drop a file here', 'or', 'Browse Files', 'Supported formats: .cry, .zip'],
  de: ['Datei hierher ziehen und ablegen', 'oder', 'Dateien durchsuchen', 'Unterstützte Formate: .cry, .zip'],
}

describe('languages in a browser', () => {
  it('switches every text at once and keeps the pick across a reload', async () => {
    const page = await harness.open(config)
    await page.getByText(DROP_ZONE_TEXTS.en[0]).waitFor()
    await expect(page.evaluate(() => localStorage.getItem('locale'))).resolves.toBeNull()
    await page.getByRole('combobox').selectOption('de')
    const shown = await page.locator('.drop-zone').innerText()
    expect(shown.split('\n').map((line) => line.trim()).filter(Boolean)).toEqual(DROP_ZONE_TEXTS.de)
    await expect(page.evaluate(() => localStorage.getItem('locale'))).resolves.toBe('de')

    await page.reload()
    await page.getByText(DROP_ZONE_TEXTS.de[0]).waitFor()
    await expect(page.locator('html').getAttribute('lang')).resolves.toBe('en')
    await expect(page.getByRole('combobox').inputValue()).resolves.toBe('de')
    await dropFiles(page)
    await page.getByText('Dateiinformationen').waitFor()
    await page.getByRole('button', { name: 'Entschlüsseln' }).waitFor()
    await harness.screenshot(page, '9-card-in-german')
    await page.context().close()
  })

  it.each([
    ['pt-BR', 'Arraste e solte um arquivo aqui'],
    ['zh-CN', 'Drag & drop a file here'],
  ])('follows a web view language of %s and stores nothing', async (locale, title) => {
    const page = await harness.open(config, { locale })
    await page.getByText(title).waitFor()
    await expect(page.evaluate(() => localStorage.getItem('locale'))).resolves.toBeNull()
    await page.context().close()
  })
})
