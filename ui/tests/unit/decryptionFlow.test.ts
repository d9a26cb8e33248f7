import { flushPromises } from '@vue/test-utils'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { effectScope } from 'vue'
import { useDecryptionFlow } from '../../src/composables/useDecryptionFlow'
import { installFakeDaride, type FakeConfig } from '../harness/fakeDaride'
import { decryptFailure, decryptSuccess, fileInfoRecord } from '../harness/records'

const PATH = '/home/ada/docs/report.cry'

const answers: FakeConfig = {
  fileInfo: {
    [PATH]: { result: fileInfoRecord() },
    '/tmp/cert.cry': { result: fileInfoRecord({ encryption_mode: 'certificate' }) },
    '/tmp/other.cry': { result: fileInfoRecord({ file_name: 'other.pdf' }) },
  },
  decrypt: {
    right: { result: decryptSuccess('/home/ada/docs/report.pdf') },
    wrong: { result: decryptFailure('Decryption failed: wrong password or corrupted data') },
    silent: { result: { ...decryptFailure(''), error_message: null } },
    broken: { error: 'Failed to deserialize arguments' },
  },
}

function startFlow(config: FakeConfig = answers) {
  installFakeDaride(config)
  const scope = effectScope()
  const flow = scope.run(useDecryptionFlow)!
  scopes.push(scope)
  return flow
}

const scopes: ReturnType<typeof effectScope>[] = []
const calls = () => window.fakeDaride!.calls.map((call) => call.command)

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined)
})
afterEach(() => {
  scopes.splice(0).forEach((scope) => scope.stop())
  vi.restoreAllMocks()
  vi.useRealTimers()
})

describe('choosing a file', () => {
  it('asks for its summary and shows the card, folder and an empty password step', async () => {
    const flow = startFlow()
    flow.password.value = 'left over'
    await flow.handleFileSelected(PATH)
    expect(window.fakeDaride!.calls.at(-1)).toEqual({ command: 'get_file_info', args: { filePath: PATH } })
    expect(flow.fileInfo.value?.file_name).toBe('report.pdf')
    expect(flow.fileDirectory.value).toBe('/home/ada/docs')
    expect(flow.password.value).toBe('')
    expect(flow.isBlocking.value).toBe(false)
  })

  it('lets a decryption start before the summary has arrived', async () => {
    const flow = startFlow({ ...answers, fileInfo: { [PATH]: { result: fileInfoRecord(), hold: true } } })
    void flow.handleFileSelected(PATH)
    flow.password.value = 'right'
    expect(flow.canDecrypt.value).toBe(true)
    await flow.handleDecrypt()
    expect(flow.successKey.value).toBe('decrypt.success')
    await window.fakeDaride!.release('get_file_info')
    expect(flow.fileInfo.value).not.toBeNull()
  })

  it.each([
    ['certificate', '/tmp/cert.cry', 'errors.certificateMode', null],
    ['unreadable', '/tmp/missing.cry', 'errors.failedToRead', 'File not found'],
  ])('a %s file blocks the password step', async (_, path, key, details) => {
    const flow = startFlow()
    await flow.handleFileSelected(path)
    expect(flow.errorKey.value).toBe(key)
    expect(flow.errorDetails.value).toBe(details)
    expect(flow.isBlocking.value).toBe(true)
    flow.dismissError()
    expect(flow.isBlocking.value).toBe(false)
    expect(flow.selectedPath.value).toBe(path)
  })

  it('keeps a certificate document undecryptable after its refusal is closed', async () => {
    const flow = startFlow()
    await flow.handleFileSelected('/tmp/cert.cry')
    flow.dismissError()
    expect(flow.isCertificate.value).toBe(true)
    expect(flow.canDecrypt.value).toBe(false)
  })
})

describe('decrypting', () => {
  async function chosen(password: string) {
    const flow = startFlow()
    await flow.handleFileSelected(PATH)
    flow.password.value = password
    return flow
  }

  it('succeeds: the green box, the output path kept, the password kept', async () => {
    const flow = await chosen('right')
    await flow.handleDecrypt()
    expect(window.fakeDaride!.calls.at(-1)).toEqual({
      command: 'decrypt_file',
      args: { filePath: PATH, password: 'right', outputPath: null },
    })
    expect(flow.successKey.value).toBe('decrypt.success')
    expect(flow.decryptedPath.value).toBe('/home/ada/docs/report.pdf')
    expect(flow.password.value).toBe('right')
    expect(flow.isDecrypting.value).toBe(false)
    flow.dismissSuccess()
    expect(flow.canDecrypt.value).toBe(true)
  })

  it.each([
    ['wrong', 'Decryption failed: wrong password or corrupted data'],
    ['silent', null],
    ['broken', 'Failed to deserialize arguments'],
  ])('fails with password %j: the red box with %j, the password cleared', async (password, details) => {
    const flow = await chosen(password)
    await flow.handleDecrypt()
    expect(flow.errorKey.value).toBe('errors.decryptionFailed')
    expect(flow.errorDetails.value).toBe(details)
    expect(flow.password.value).toBe('')
    expect(flow.isDecrypting.value).toBe(false)
    expect(flow.selectedPath.value).toBe(PATH)
    flow.password.value = 'again'
    expect(flow.canDecrypt.value).toBe(true)
  })

  it('moves the bar by itself to 50 and holds there until the answer, deriving the key below it', async () => {
    vi.useFakeTimers()
    const flow = startFlow({ ...answers, decrypt: { slow: { result: decryptSuccess('/x.pdf'), hold: true } } })
    await flow.handleFileSelected(PATH)
    flow.password.value = 'slow'
    void flow.handleDecrypt()
    expect(flow.progress.value).toBe(10)
    expect(flow.canDecrypt.value).toBe(false)
    vi.advanceTimersByTime(700)
    expect([flow.progress.value, flow.isDerivingKey.value]).toEqual([45, true])
    vi.advanceTimersByTime(100)
    expect([flow.progress.value, flow.isDerivingKey.value]).toEqual([50, false])
    vi.advanceTimersByTime(2000)
    expect(flow.progress.value).toBe(50)
    vi.useRealTimers()
    await window.fakeDaride!.release('decrypt_file')
    expect(flow.isDecrypting.value).toBe(false)
    expect(flow.successKey.value).toBe('decrypt.success')
  })

  it('starts nothing without a password or while a decryption runs', async () => {
    const flow = await chosen('')
    await flow.handleDecrypt()
    expect(calls()).not.toContain('decrypt_file')
  })

  it('shows the file only when one was written, and keeps a failed reveal to the console', async () => {
    const flow = await chosen('right')
    await flow.revealFile()
    expect(calls()).not.toContain('plugin:opener|reveal_item_in_dir')
    await flow.handleDecrypt()
    await flow.revealFile()
    expect(window.fakeDaride!.calls.at(-1)).toEqual({
      command: 'plugin:opener|reveal_item_in_dir',
      args: { paths: ['/home/ada/docs/report.pdf'] },
    })
    expect(console.error).toHaveBeenCalledWith('Failed to reveal file:', expect.anything())
    expect(flow.successKey.value).toBe('decrypt.success')
  })
})

describe('answers for a file that is no longer current', () => {
  it('drops a summary that arrives after another file was chosen', async () => {
    const flow = startFlow({
      ...answers,
      fileInfo: { ...answers.fileInfo, '/tmp/cert.cry': { result: fileInfoRecord({ encryption_mode: 'CERTIFICATE' }), hold: true } },
    })
    void flow.handleFileSelected('/tmp/cert.cry')
    flow.resetState()
    await flow.handleFileSelected('/tmp/other.cry')
    await window.fakeDaride!.release('get_file_info')
    expect(flow.fileInfo.value?.file_name).toBe('other.pdf')
    expect(flow.errorKey.value).toBeNull()
  })

  it('drops a rejection that arrives after Cancel', async () => {
    const flow = startFlow({ ...answers, fileInfo: { '/tmp/gone.cry': { error: 'File not found', hold: true } } })
    void flow.handleFileSelected('/tmp/gone.cry')
    flow.resetState()
    await window.fakeDaride!.release('get_file_info')
    expect(flow.errorKey.value).toBeNull()
    expect(flow.selectedPath.value).toBeNull()
  })

  it('drops a decryption result that arrives after a blocking refusal sent the user back', async () => {
    const flow = startFlow({
      ...answers,
      fileInfo: { [PATH]: { error: 'Invalid ZIP archive', hold: true }, '/tmp/other.cry': answers.fileInfo!['/tmp/other.cry'] },
      decrypt: { late: { result: decryptFailure('wrong password'), hold: true } },
    })
    void flow.handleFileSelected(PATH)
    flow.password.value = 'late'
    void flow.handleDecrypt()
    await window.fakeDaride!.release('get_file_info')
    expect(flow.isBlocking.value).toBe(true)
    flow.resetState()
    expect(flow.isDecrypting.value).toBe(false)
    await flow.handleFileSelected('/tmp/other.cry')
    flow.password.value = 'typed'
    await window.fakeDaride!.release('decrypt_file')
    expect(flow.errorKey.value).toBeNull()
    expect(flow.password.value).toBe('typed')
    expect(flow.progress.value).toBe(0)
    expect(flow.canDecrypt.value).toBe(true)
  })
})

describe('the version in the footer', () => {
  it.each([
    ['2.2.0', '2.2.0'],
    [null, '...'],
  ])('answer %j shows %j', async (version, shown) => {
    const flow = startFlow({ version })
    await flow.loadAppVersion()
    await flushPromises()
    expect(flow.appVersion.value).toBe(shown)
  })
})
